/*
 * Recomputes the sender's pauses from what the PIC did in one simulated run. XON writes in the
 * event log become arrival times at the sender, and each handshake pause is measured again from
 * the end of the run before it. The result is the same stream with new pauses, together with how
 * far they moved, so simulation and recalculation can alternate until nothing changes.
 */
#include "handshake.h"

#include "link/handshake.h"

#include <algorithm>
#include <cmath>

namespace picsim {

namespace {

constexpr int kFrameBits = 10;

piclink::LinkTime timeOf(double cycle, double cyclesPerSecond)
{
    return piclink::LinkTime(std::llround(cycle / cyclesPerSecond * 1e9));
}

} // namespace

Stream withClosingPause(Stream stream, double xmitDelayMs)
{
    // A closing space that is already a run of its own is left alone, so a second call changes
    // nothing.
    if (!stream.empty() && stream.back().bytes.size() > 1 && stream.back().bytes.back() == ' ') {
        stream.back().bytes.pop_back();
        stream.push_back({xmitDelayMs, " "});
    }
    return stream;
}

bool handshakePause(const Stream &stream, std::size_t index, char wait)
{
    // Index 0 is refused because handshakePauses() reads the line end of run index - 1.
    const std::string &bytes = stream[index].bytes;
    return index > 0 && !bytes.empty() && (bytes[0] == wait || bytes == " ");
}

std::vector<uint64_t> xonArrivals(const SimResult &result, int baud)
{
    std::vector<uint64_t> arrivals;
    // At 1,000,000 cycles per second and 19200 baud a frame is 520.83 cycles, added as 521.
    const double frame = kFrameBits * result.cyclesPerSecond / baud;
    for (const BusEvent &e : result.events) {
        if (e.reg == Reg::TxReg && e.value == piclink::kXon && e.cycle >= result.streamStart)
            arrivals.push_back(e.cycle + uint64_t(std::llround(frame)));
    }
    return arrivals;
}

HandshakePauses handshakePauses(const Stream &sent, const SimResult &result, int baud, char wait,
                                double xmitDelayMs)
{
    const double cps = result.cyclesPerSecond;
    const Line line = lineFor(sent, baud, cps, result.streamStart);
    std::vector<piclink::LinkTime> xons;
    for (const uint64_t at : xonArrivals(result, baud))
        xons.push_back(timeOf(double(at), cps));
    const auto delay = std::chrono::nanoseconds(std::llround(xmitDelayMs * 1e6));

    HandshakePauses h;
    h.stream = sent;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (!handshakePause(sent, i, wait))
            continue;
        const piclink::LinkTime left = timeOf(double(line.runEnds[i - 1]), cps);
        const piclink::PauseEnd end = piclink::handshakePauseEnd(left, delay, xons);
        ++(end.byXon ? h.byXon : h.byDelay);
        const double pauseMs = double((end.at - left).count()) / 1e6;
        // A pause going from 50 ms to 47.5 ms counts 2.5 here but nothing in lateMs, which grows
        // only when the rule's pause is longer.
        h.changeMs = std::max(h.changeMs, std::abs(pauseMs - sent[i].pauseMs));
        h.lateMs = std::max(h.lateMs, pauseMs - sent[i].pauseMs);
        h.stream[i].pauseMs = pauseMs;
    }
    return h;
}

} // namespace picsim
