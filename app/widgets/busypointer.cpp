#include "app/widgets/busypointer.h"

#include <QCursor>
#include <QGuiApplication>

BusyPointer::BusyPointer(bool interactive)
{
    // A send leaves the window usable (Cancel, the receive window): the pointer with
    // the hourglass beside it says so; a conversion holds the window for a moment.
    QGuiApplication::setOverrideCursor(interactive ? Qt::BusyCursor : Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}
