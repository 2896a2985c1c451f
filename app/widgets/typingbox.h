#pragma once

#include "app/widgets/textbox.h"

class QKeyEvent;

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
