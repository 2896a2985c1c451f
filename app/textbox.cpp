#include "textbox.h"

#include "receivetext.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent) {}

QString TextBox::text() const
{
    // The raw text keeps every character; only the breaks between paragraphs are
    // turned into CR LF.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return raw;
}

QString TextBox::shownForm(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

void TextBox::setText(const QString &text)
{
    setPlainText(shownForm(text));
}

void TextBox::setBackground(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

ReceiveWindow::ReceiveWindow(int limit, QWidget *parent) : TextBox(parent), m_limit(limit)
{
    connect(this, &QPlainTextEdit::textChanged, this, &ReceiveWindow::keepLimit);
}

void ReceiveWindow::appendReceived(const QString &text)
{
    if (text.isEmpty())
        return;
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(shownForm(text));
    moveCursor(QTextCursor::End); // the newest text in view
}

void ReceiveWindow::keepLimit()
{
    if (m_cutting)
        return;
    const QString current = text();
    if (current.size() <= m_limit)
        return;
    // Cut the oldest characters from the front of the document: a CR LF that goes
    // is one character there.
    const qsizetype drop = current.size() - piclink::keepNewest(current, m_limit).size();
    qsizetype documentChars = drop;
    for (qsizetype i = 0; i + 1 < drop; ++i) {
        if (current[i] == u'\r' && current[i + 1] == u'\n') {
            --documentChars;
            ++i;
        }
    }
    m_cutting = true;
    QTextCursor front(document());
    front.setPosition(int(documentChars), QTextCursor::KeepAnchor);
    front.removeSelectedText();
    m_cutting = false;
}

TypingBox::TypingBox(QWidget *parent) : TextBox(parent)
{
    setTabChangesFocus(true);
}

QString TypingBox::characterFor(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Backspace:
        return QString(QChar(8));
    default:
        break;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return {};
    for (const QChar c : text) {
        if (!c.isPrint())
            return {};
    }
    return text;
}

void TypingBox::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && isEnabled()) {
        if (const QString c = characterFor(*event); !c.isEmpty())
            emit typed(c);
    }
    TextBox::keyPressEvent(event);
}
