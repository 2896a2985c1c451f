#pragma once

#include <QPlainTextEdit>
#include <QTextFormat>

class QTextBlock;

// A multi-line text box whose text uses CR LF line breaks, as the serial line and the
// program's texts do; the widget shows them as ordinary line breaks. The text reads
// back exactly as given: no-break spaces and line separators stay what they are, and a
// text given with LF line breaks only (source text, as files on this system hold it)
// reads back with LF, also the lines typed into it afterwards.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // The text between two positions of the document, breaks as text() gives them.
    QString textBetween(int from, int to) const;
    // The length of text(), without making it.
    qsizetype textLength() const;
    // Whether text() is exactly this, without making it when the lengths differ.
    bool textIs(const QString &expected) const;
    void setBackground(const QColor &color);

    // The text as the widget holds it: CR LF as one line break, a lone CR as one too.
    static QString shownForm(const QString &text);
    // The line break text() gives between two lines: CR LF, or LF after setText() of a
    // text whose line breaks are all LF.
    const QString &lineBreak() const { return m_lineBreak; }

protected:
    // Marks a paragraph that continues the line of the one before it (see ReceiveWindow):
    // text() joins it without a line break.
    static constexpr int kContinuesLine = QTextFormat::UserProperty + 1;
    static bool continuesLine(const QTextBlock &block);

private:
    QString m_lineBreak = QStringLiteral("\r\n");
};
