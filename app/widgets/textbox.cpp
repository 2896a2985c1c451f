/*
 * Turns the document's paragraphs into text with line breaks and back. setText picks the break,
 * and textBetween and textLength put it before each later paragraph not marked as continuing a
 * line. Those two must count alike, since textIs compares lengths before it builds the text.
 */
#include "app/widgets/textbox.h"

#include <QTextBlock>

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent) {}

QString TextBox::text() const
{
    // The character count includes the final paragraph's end, which is no part of the text.
    return textBetween(0, document()->characterCount() - 1);
}

QString TextBox::textBetween(int from, int to) const
{
    // The raw text keeps every character (no-break spaces, line separators); only the
    // breaks between paragraphs are turned into CR LF.
    QString out;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() <= to;
         b = b.next()) {
        // With paragraphs "ab" and "cd" at 0 and 3, the range 1 to 3 gives "b" and a break.
        if (b.position() > from && !continuesLine(b))
            out += m_lineBreak;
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
        length += b.length() - 1 +
                  (b != document()->begin() && !continuesLine(b) ? m_lineBreak.size() : 0);
    return length;
}

bool TextBox::textIs(const QString &expected) const
{
    // A paragraph break is one character of the document and one or two of the text.
    return document()->characterCount() - 1 <= expected.size() && textLength() == expected.size() &&
           text() == expected;
}

QString TextBox::shownForm(const QString &text)
{
    QString shown = text;
    // The pairs go first; otherwise each would turn into two breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

void TextBox::setText(const QString &text)
{
    const bool onlyLineFeeds = text.contains(u'\n') && !text.contains(u'\r');
    // Set before the text goes in, as a slot run by that change may call textLength. Mixed breaks
    // all read back as CR LF.
    m_lineBreak = onlyLineFeeds ? QStringLiteral("\n") : QStringLiteral("\r\n");
    setPlainText(shownForm(text));
}

void TextBox::setBackground(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

bool TextBox::continuesLine(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(kContinuesLine);
}
