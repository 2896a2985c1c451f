#pragma once

#include <QChar>
#include <QString>

#include <chrono>
#include <vector>

namespace piclink {

// The PIC's flow-control characters. The firmware sends XON each time it is ready to read
// the next wait character: after the parameter header, and after each chunk once it has
// written it and waited its PIC delay. XOFF is the other half of the pair. Neither is
// text of the PIC's: the receive window never shows them.
inline constexpr char16_t kXon = 0x11;
inline constexpr char16_t kXoff = 0x13;
constexpr bool isFlowControl(QChar c)
{
    return c.unicode() == kXon || c.unicode() == kXoff;
}

// A moment on one clock, as the span since that clock's origin: the sender's steady
// clock, or a simulated PIC's time. The rule below needs nothing else of a clock.
using LinkTime = std::chrono::nanoseconds;

struct PauseEnd
{
    LinkTime at;
    bool byXon = false; // an XON ended it; otherwise the transmit delay ran out
};

// The pause of a send with the handshake on, before each wait character and before the
// closing space: it ends at the first XON received once the chunk before it has wholly
// left the sender (at `chunkLeft`), or `transmitDelay` after that moment, whichever comes
// first. So it is never longer than the timed pause, and a PIC that never answers gets
// exactly the timed pauses. An XON received before `chunkLeft` answers something earlier
// (the chunk before, the header) and does not count. `xons` holds the times of the XONs
// received so far, in any order; as more come, ask again: the answer only moves earlier.
PauseEnd handshakePauseEnd(LinkTime chunkLeft, std::chrono::nanoseconds transmitDelay,
                           const std::vector<LinkTime> &xons);

// How the pauses of a handshake send ended.
struct HandshakeCount
{
    int byXon = 0;
    int byDelay = 0;
    void add(const PauseEnd &end) { ++(end.byXon ? byXon : byDelay); }
    // Some pause waited the whole transmit delay because no XON came in time.
    bool fellBack() const { return byDelay > 0; }
};

// What a handshake send tells about its pauses once one fell back to the transmit delay:
// "no XON from the PIC for 3 of 121 pauses: the transmit delay ended them". Empty while
// every pause ended by an XON.
QString fallbackText(const HandshakeCount &count);

} // namespace piclink
