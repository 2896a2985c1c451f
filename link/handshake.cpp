/*
 * Decides when a handshake pause ends and words the notice about pauses that ran their full delay.
 */
#include "link/handshake.h"

namespace piclink {

PauseEnd handshakePauseEnd(LinkTime chunkLeft, std::chrono::nanoseconds transmitDelay,
                           const std::vector<LinkTime> &xons)
{
    PauseEnd end{chunkLeft + transmitDelay, false};
    for (const LinkTime xon : xons) {
        // Chunk left at 100 ms, delay 20: XONs at 95, 112 and 108 give 108. One exactly at 120
        // leaves the delay as the end.
        if (xon >= chunkLeft && xon < end.at)
            end = {xon, true};
    }
    return end;
}

QString fallbackText(const HandshakeCount &count)
{
    if (!count.fellBack())
        return {};
    const int pauses = count.byXon + count.byDelay;
    return QStringLiteral("no XON from the PIC for %1 of %2 %3: the transmit delay ended them")
        .arg(count.byDelay)
        .arg(pauses)
        .arg(pauses == 1 ? QStringLiteral("pause") : QStringLiteral("pauses"));
}

} // namespace piclink
