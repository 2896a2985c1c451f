#pragma once

#include <QPlainTextEdit>

// A multi-line text box whose text uses CR LF line breaks, as the serial line and the
// program's texts do; the widget shows them as ordinary line breaks. The text reads
// back exactly as given: no-break spaces and line separators stay what they are.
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
};

// The receive window: what the PIC sends, appended at the end, never more than
// `limit` characters (the oldest go first, so what just arrived is never lost).
//
// A PIC may send thousands of characters without a line break, and the toolkit lays a
// paragraph out whole at every change: such a run is held in paragraphs of at most
// kPieceLength characters marked as continuing the line before them, which text()
// joins without a break. Line breaks the user types stay line breaks.
class ReceiveWindow : public TextBox
{
    Q_OBJECT
public:
    static constexpr int kPieceLength = 256;

    explicit ReceiveWindow(int limit, QWidget *parent = nullptr);

    // Appends text already in the window's CR LF form.
    void appendReceived(const QString &text);

protected:
    QMimeData *createMimeDataFromSelection() const override;

private:
    void keepLimit();
    void userChanged(int position, int removed, int added);

    int m_limit;
    bool m_ownEdit = false;
};

// The transmit window: keys that produce a character for the line are reported
// before the window takes them as usual. Enter gives CR, Backspace code 8; printable
// characters as typed; Delete, Tab and keys with Ctrl, Alt or Meta give nothing.
class TypingBox : public TextBox
{
    Q_OBJECT
public:
    explicit TypingBox(QWidget *parent = nullptr);

    static QString characterFor(const QKeyEvent &event);

signals:
    void typed(const QString &character);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
