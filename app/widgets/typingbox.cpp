/*
 * Turns key presses into the characters the line should get and emits them through typed() before
 * the text box does its own editing. The translation depends on the event alone, so it can be
 * called without a widget.
 */
#include "app/widgets/typingbox.h"

#include <QKeyEvent>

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
    // Handled by key because its text is a control character, which the isPrint() test below would
    // reject.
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
