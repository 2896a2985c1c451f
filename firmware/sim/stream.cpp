/*
 * Builds timed runs of characters from a PIC text or a stream file, writes them back as text, and
 * lays them out as level changes of a serial line. The run list is the common form: both readers
 * produce it, and the other functions take it without changing it. Pauses stay in milliseconds
 * until lineFor turns them into cycles.
 */
#include "stream.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace picsim {

// With wait '~' and a delay of 10, "H~ab~cd" becomes the runs 0 "H", 10 "~ab" and 10 "~cd ". An
// empty text still gives one run holding the closing space, so front() below is valid.
Stream streamFromPicText(const std::string &text, char wait, double xmitDelayMs)
{
    Stream stream;
    Run run;
    for (const char c : text) {
        if (c == wait && !run.bytes.empty()) {
            stream.push_back(run);
            run = Run{xmitDelayMs, {}};
        } else if (c == wait) {
            run.pauseMs = xmitDelayMs;
        }
        run.bytes += c;
    }
    run.bytes += ' ';
    stream.push_back(run);
    // A text that begins with the wait character has set a pause on its first run; nothing
    // precedes that run, so the pause is cleared.
    stream.front().pauseMs = 0;
    return stream;
}

std::string streamBytes(const Stream &stream)
{
    std::string all;
    for (const Run &r : stream)
        all += r.bytes;
    return all;
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Runs are appended to `stream`, and those read before a bad line stay in it: pass an empty one
// and use it only on true.
bool readStreamFile(const std::string &path, Stream &stream, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Run run;
        std::string hex;
        if (!(fields >> run.pauseMs) || run.pauseMs < 0 || !std::isfinite(run.pauseMs)) {
            error = path + ":" + std::to_string(number) + ": expected a pause in ms";
            return false;
        }
        // A line with a pause alone leaves `hex` empty and gives a run without bytes, which still
        // delays what follows.
        fields >> hex;
        if (hex.size() % 2 != 0) {
            error = path + ":" + std::to_string(number) + ": odd number of hex digits";
            return false;
        }
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = hexDigit(hex[i]);
            const int lo = hexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) {
                error = path + ":" + std::to_string(number) + ": not a hex byte";
                return false;
            }
            run.bytes += char(hi * 16 + lo);
        }
        stream.push_back(run);
    }
    if (stream.empty()) {
        error = path + ": holds no run";
        return false;
    }
    return true;
}

std::string streamFileText(const Stream &stream)
{
    std::string text = "# pause_ms bytes (hex): one write of the sender a line\n";
    char number[32];
    for (const Run &r : stream) {
        std::snprintf(number, sizeof number, "%.3f ", r.pauseMs);
        text += number;
        for (const char c : r.bytes) {
            // Without the unsigned char step a negative char would print as eight digits, such as
            // ffffffe9 for e9.
            std::snprintf(number, sizeof number, "%02x", unsigned(static_cast<unsigned char>(c)));
            text += number;
        }
        text += '\n';
    }
    return text;
}

// At 1000000 cycles per second and 9600 baud a bit lasts 104.17 cycles: a character starting at 0
// is received at 990 and the next starts at 1041.67. `t` stays fractional and only stored values
// are rounded, so rounding errors don't add up.
Line lineFor(const Stream &stream, int baud, double cyclesPerSecond, uint64_t startCycle)
{
    Line line;
    std::vector<Edge> &edges = line.edges;
    const double bit = cyclesPerSecond / baud;
    double t = double(startCycle);
    bool level = true;
    // Records real changes only, so edges alternate, starting with a fall from the idle high
    // level. A zero byte gives just two: the start bit's fall and the stop bit's rise.
    auto set = [&](double at, bool high) {
        if (high == level)
            return;
        level = high;
        edges.push_back({uint64_t(std::llround(at)), high});
    };
    bool first = true;
    for (const Run &r : stream) {
        if (!first)
            t += r.pauseMs / 1000.0 * cyclesPerSecond;
        first = false;
        for (const char ch : r.bytes) {
            const unsigned byte = static_cast<unsigned char>(ch);
            set(t, false); // start bit
            for (int b = 0; b < 8; ++b)
                set(t + (b + 1) * bit, (byte >> b) & 1u);
            set(t + 9 * bit, true); // stop bit
            line.received.push_back(uint64_t(std::llround(t + 9.5 * bit)));
            t += 10 * bit;
        }
        line.runEnds.push_back(uint64_t(std::llround(t)));
    }
    line.end = uint64_t(std::llround(t));
    return line;
}

std::vector<std::string> streamCommands(const Stream &stream)
{
    std::vector<std::string> commands;
    for (const char c : streamBytes(stream)) {
        if (c == '*')
            commands.emplace_back();
        // Characters before the first "*" belong to no command and are dropped.
        if (!commands.empty())
            commands.back() += c;
    }
    return commands;
}

} // namespace picsim
