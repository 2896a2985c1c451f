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
    void setBackground(const QColor &color);

    // The text as the widget holds it: CR LF as one line break, a lone CR as one too.
    static QString shownForm(const QString &text);
};

// The receive window: what the PIC sends, appended at the end, never more than
// `limit` characters (the oldest go first, so what just arrived is never lost).
class ReceiveWindow : public TextBox
{
    Q_OBJECT
public:
    explicit ReceiveWindow(int limit, QWidget *parent = nullptr);

    // Appends text already in the window's CR LF form.
    void appendReceived(const QString &text);

private:
    void keepLimit();

    int m_limit;
    bool m_cutting = false;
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
