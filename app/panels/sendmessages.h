#pragma once

#include "link/transmitter.h"

#include <QString>

class Host;
class QWidget;

inline const QString kCheckSettings = QStringLiteral("Error - Check Settings!");
inline const QString kOpenPortFirst = QStringLiteral("Please, open Comm Port first.");
inline const QString kLineStopped =
    QStringLiteral("The serial line stopped taking data: nothing went out for 5 seconds, and "
                   "what was still waiting to go has been discarded.");

// The one message a send that did not complete gets: a failure says to check the
// settings, a stalled line says so. A cancelled send and a lost device (the port's
// owner reports that) get none.
void reportSendEnd(Host &host, QWidget *parent, const piclink::SendReport &report);
