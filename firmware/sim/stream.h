#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picsim {

// One write of the sender: the pause it made first, timed from the moment the line had
// taken everything before, then its characters back to back.
struct Run
{
    double pauseMs = 0;
    std::string bytes;
};
using Stream = std::vector<Run>;

// What the sender does with a prepared PIC text: a pause of `xmitDelayMs` before every
// wait character, every character, then the closing space.
Stream streamFromPicText(const std::string &text, char wait, double xmitDelayMs);

// All characters of the stream in order.
std::string streamBytes(const Stream &stream);

// A timed stream file: one run a line, "PAUSE_MS HEX_BYTES"; lines starting with "#"
// and empty lines are skipped.
bool readStreamFile(const std::string &path, Stream &stream, std::string &error);
std::string streamFileText(const Stream &stream);

// A level change of the PIC's RX pin, in instruction cycles.
struct Edge
{
    uint64_t cycle = 0;
    bool high = true;
};

// The stream on the line at `baud`: 10-bit frames (start bit, 8 data bits with the
// least significant first, stop bit), the first run starting at `startCycle`, each
// later run its pause after the end of the one before.
struct Line
{
    std::vector<Edge> edges;
    std::vector<uint64_t> received; // each character's stop bit middle: it is in then
    std::vector<uint64_t> runEnds;  // where each run's last stop bit ends: it has left
    uint64_t end = 0;               // where the last stop bit ends
};
Line lineFor(const Stream &stream, int baud, double cyclesPerSecond, uint64_t startCycle);

// The commands the stream holds ("*" and the rest up to the next "*"), in order.
std::vector<std::string> streamCommands(const Stream &stream);

} // namespace picsim
