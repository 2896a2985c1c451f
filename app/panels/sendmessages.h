#pragma once

#include "link/transmitter.h"

#include <QString>

#include <chrono>

class Host;
class QWidget;

inline const QString kCheckSettings = QStringLiteral("Error - Check Settings!");
inline const QString kOpenPortFirst = QStringLiteral("Please, open Comm Port first.");
// What a line that stopped taking data gets, with the stall limit in force: for the
// real one (piclink::kStallTime) "... nothing went out for 5 seconds, ...".
QString lineStoppedText(std::chrono::milliseconds stallLimit);

// The one message a send that did not complete gets: a failure says to check the
// settings, a stalled line says so (with the limit in force). A cancelled send and a
// lost device (the port's owner reports that) get none.
void reportSendEnd(Host &host, QWidget *parent, const piclink::SendReport &report,
                   std::chrono::milliseconds stallLimit);
