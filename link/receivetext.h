#pragma once

#include <QString>

namespace piclink {

constexpr int kReceiveWindowLimit = 10000;

// Text read from the port as the receive window shows it: every LF and the PIC's XON
// and XOFF dropped, then every CR followed by an LF. A CR LF split across two reads gives one line
// break.
QString receivedForWindow(const QString &raw);

// The text cut to its newest `limit` characters: the oldest go from the start, so
// what has just arrived is never lost.
QString keepNewest(const QString &text, int limit = kReceiveWindowLimit);

// keepNewest(receivedForWindow(raw), limit), made from no more of the raw text than the
// window can show: a flood of received text costs no more than a full window.
QString newestForWindow(const QString &raw, int limit = kReceiveWindowLimit);

} // namespace piclink
