#include "app/widgets/windowroles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {
// The toolkit describes a widget by its nearest class it knows; for a window of ours made
// straight from QWidget that is a client area. Such a window gets the window role. The
// toolkit's own classes (their names begin with Q: QMainWindow, QMenu, ...) keep theirs.
QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || widget->windowType() != Qt::Window ||
        widget->metaObject()->superClass() != &QWidget::staticMetaObject ||
        className != QLatin1String(widget->metaObject()->className()) ||
        className.startsWith(QLatin1Char('Q')))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}
} // namespace

void installWindowRoles()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(windowInterface);
}
