#pragma once

#include "gpsimrun.h"
#include "stream.h"

#include <cstdint>
#include <vector>

namespace picsim {

// The sender's handshake against the simulated PIC: the pause before each wait
// character and before the closing space ends at the PIC's XON for what was sent before
// it, or after the transmit delay (link/handshake.h holds the rule). The XON travels
// back on the line at its speed: the sender has it one frame (10 bits) after the PIC put
// it into its transmit register.

// The timed stream with the closing space sent on its own after a pause too, as the
// handshake sends it.
Stream withClosingPause(Stream stream, double xmitDelayMs);

// Whether run `index` of the stream begins after a pause the handshake may end early:
// a wait character, or the closing space.
bool handshakePause(const Stream &stream, std::size_t index, char wait);

// Where the sender has each XON the PIC sent during the run, in cycles.
std::vector<uint64_t> xonArrivals(const SimResult &result, int baud);

struct HandshakePauses
{
    Stream stream;       // the same characters, the pauses as the rule ends them
    int byXon = 0;       // pauses an XON ended
    int byDelay = 0;     // pauses the transmit delay ended
    double changeMs = 0; // the largest change of a pause against the stream simulated
    double lateMs = 0;   // the most a pause of the stream ended before the rule's end
};

// The pauses the rule gives for the XONs of a simulation of `sent` (its pauses are
// what the line carried): the stream to simulate next. When no pause changes, the
// simulated send is the handshake's own.
HandshakePauses handshakePauses(const Stream &sent, const SimResult &result, int baud, char wait,
                                double xmitDelayMs);

} // namespace picsim
