/*
 * Keeps Alt+Up and Alt+Down for drop-down lists by answering the ShortcutOverride event, which Qt
 * sends before it looks for a matching shortcut; once accepted, the key arrives as an ordinary key
 * press.
 */
#include "app/widgets/listkeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QObject>

namespace {
class ListKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Alt must be the only modifier: Alt+Shift+Up passes through.
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                key->modifiers() == Qt::AltModifier) {
                event->accept(); // the list's own key: no shortcut runs
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void keepListKeys(QWidget *window)
{
    // The window owns the one filter its lists share.
    auto *filter = new ListKeys(window);
    for (QComboBox *list : window->findChildren<QComboBox *>())
        list->installEventFilter(filter);
}
