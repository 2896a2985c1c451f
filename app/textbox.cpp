#include "textbox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent) {}

namespace {
// Marks a paragraph that continues the line of the one before it (see ReceiveWindow).
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

bool continuesLine(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(kContinuesLine);
}
} // namespace

QString TextBox::text() const
{
    return textBetween(0, document()->characterCount() - 1);
}

QString TextBox::textBetween(int from, int to) const
{
    // The raw text keeps every character (no-break spaces, line separators); only the
    // breaks between paragraphs are turned into CR LF.
    QString out;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to;
         b = b.next()) {
        if (b.position() > from && !continuesLine(b))
            out += QLatin1String("\r\n");
        const int start = std::max(from, b.position());
        const int end = std::min(to, b.position() + b.length() - 1);
        if (end > start)
            out += QStringView(b.text()).mid(start - b.position(), end - start);
    }
    return out;
}

qsizetype TextBox::textLength() const
{
    qsizetype length = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        length += b.length() - 1 + (b != document()->begin() && !continuesLine(b) ? 2 : 0);
    return length;
}

bool TextBox::textIs(const QString &expected) const
{
    // A paragraph break is one character of the document and two of the text.
    return document()->characterCount() - 1 <= expected.size() && textLength() == expected.size() &&
           text() == expected;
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
    setUndoRedoEnabled(false); // a flood of answers would pile up in the undo history
    setWordWrapMode(QTextOption::WrapAnywhere);
    connect(document(), &QTextDocument::contentsChange, this, &ReceiveWindow::userChanged);
    connect(this, &QPlainTextEdit::textChanged, this, &ReceiveWindow::keepLimit);
}

void ReceiveWindow::appendReceived(const QString &text)
{
    if (text.isEmpty())
        return;
    m_ownEdit = true;
    if (text.size() >= m_limit)
        clear(); // all of the window is new: nothing old to keep and cut away again
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock(); // laid out once, when all of it is in
    QTextBlockFormat continuing;
    continuing.setProperty(kContinuesLine, true);
    const QStringView all(text);
    qsizetype lineStart = 0;
    while (lineStart <= all.size()) {
        if (lineStart > 0)
            end.insertBlock(QTextBlockFormat());
        qsizetype lineEnd = all.indexOf(QLatin1String("\r\n"), lineStart);
        if (lineEnd < 0)
            lineEnd = all.size();
        QStringView rest = all.mid(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        while (!rest.isEmpty()) {
            int room = kPieceLength - (end.block().length() - 1);
            if (room <= 0) {
                end.insertBlock(continuing);
                room = kPieceLength;
            }
            const QStringView piece = rest.left(room);
            end.insertText(piece.toString());
            rest = rest.mid(piece.size());
        }
    }
    end.endEditBlock();
    m_ownEdit = false;
    keepLimit();
    moveCursor(QTextCursor::End); // the newest text in view
}

void ReceiveWindow::userChanged(int position, int, int added)
{
    if (m_ownEdit)
        return;
    // A paragraph the user starts (Enter, a paste) is a line break of its own.
    m_ownEdit = true;
    QTextBlock first = document()->findBlock(position);
    for (QTextBlock b = first.next(); b.isValid() && b.position() <= position + added;
         b = b.next()) {
        if (continuesLine(b)) {
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.clearProperty(kContinuesLine);
            c.setBlockFormat(f);
        }
    }
    m_ownEdit = false;
}

void ReceiveWindow::keepLimit()
{
    if (m_ownEdit)
        return;
    const qsizetype length = textLength();
    if (length <= m_limit)
        return;
    // The document position where the kept text begins: walk the paragraphs, each as
    // many characters of the text as it holds, and two more for a line break before it.
    // A cut that would fall inside a CR LF takes the whole of it, so the window never
    // starts with a lone LF.
    qsizetype drop = length - m_limit;
    int position = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && drop > 0; b = b.next()) {
        if (b != document()->begin() && !continuesLine(b)) {
            drop -= 2; // the CR LF before it
            if (drop <= 0)
                break;
        }
        position = b.position();
        const int here = b.length() - 1;
        if (drop <= here) {
            position += int(drop);
            drop = 0;
            break;
        }
        drop -= here;
        position = b.position() + b.length();
    }
    m_ownEdit = true;
    QTextCursor front(document());
    front.setPosition(position, QTextCursor::KeepAnchor);
    front.removeSelectedText();
    m_ownEdit = false;
}

QMimeData *ReceiveWindow::createMimeDataFromSelection() const
{
    const QTextCursor c = textCursor();
    auto *data = new QMimeData;
    data->setText(shownForm(textBetween(c.selectionStart(), c.selectionEnd())));
    return data;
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
