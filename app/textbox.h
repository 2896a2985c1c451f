#pragma once

#include <QPlainTextEdit>

// A multi-line text box whose text uses CR LF line breaks, as the serial line and the
// program's texts do; the widget shows them as ordinary line breaks.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setBackground(const QColor &color);
};
