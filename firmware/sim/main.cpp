// tavrel-picsim: the reference PIC firmware on a simulated PIC18F4620 (gpsim), fed the
// stream the program sends, with the LCD's bus read back into a model of its controller.
#include "gpsimrun.h"
#include "handshake.h"
#include "lcdmodel.h"
#include "stream.h"
#include "textpicture.h"

#include "common/decimalnumber.h"
#include "common/lcdsizes.h"
#include "link/handshake.h"
#include "link/picprotocol.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef TAVREL_FIRMWARE_SOURCE
// A string literal, because the help text splices it in by joining adjacent literals. A build may
// define its own path, and --firmware replaces it for one run.
#define TAVREL_FIRMWARE_SOURCE "firmware/tavrel.asm"
#endif
#ifndef TAVREL_GPSIM_MODULES
#define TAVREL_GPSIM_MODULES "libtavrel_gpsim.so"
#endif

namespace {

using namespace picsim;

// These values double as Outcome::status, so the searches below branch on them: 1 means the
// firmware failed and another delay may help, 3 means there is no result to judge and the search
// stops. Status 3 is also returned when OUT.pbm cannot be written.
constexpr int kExitOk = 0;
constexpr int kExitFirmwareError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoSimulation = 3;
constexpr double kDisplayPauseMs = 200; // after a load, before the display command
// The grid of the --shortest-delay search, and also the smallest delay it can report, since 0 is
// taken as failing without a run.
constexpr double kDelayStepMs = 0.1;

// A raw string that ends at the first closing parenthesis followed by a double quote, so the text
// itself must not contain that pair. It is closed and reopened once, to let the firmware path
// macro in.
const char *const kHelp = R"(Usage: tavrel-picsim [options] PICTEXT OUT.pbm
       tavrel-picsim [options] --stream FILE OUT.pbm

Runs the reference PIC firmware (firmware/tavrel.asm) on a simulated PIC18F4620 in
gpsim. The prepared PIC text (what tavrel-convert --pic writes; - for standard input)
goes in on the UART as the program sends it: every character in a 10-bit frame at
the line speed, a pause of the transmit delay before every wait character, the
closing space. The LCD's bus is read back into a model of its controller (KS0108,
T6963C or SED1330) and the LCD's picture is written to OUT.pbm, after it has been
compared with the picture the text carries. The firmware's answers are printed.

Options:
  -s, --size WxH     LCD size the firmware is built for: 240x64, 128x64, 128x32,
                     256x128, 240x128, 128x128 or 256x64 (default 240x64).
  -m, --matrix KIND  vertical (KS0108) or horizontal (T6963C): the byte matrix
                     where the header does not tell it (mode 0 on 240x64, 256x64
                     and 256x128; an EEPROM load) (default horizontal).
  --baud B           Line speed (default 19200).
  --pic-baud B       The speed the firmware is built for (default: --baud).
  --xmit-delay MS    Pause before every wait character in ms (default 20, or 200
                     for an EEPROM load).
  --wait C           The wait character (default ]).
  --clock MHZ        PIC clock, 4 or 20 (default 4).
  --cs-low           The KS0108's chip selects are active low (the firmware built
                     with KS_CS_LOW).
  --sed1330          Horizontal bytes go to an SED1330 (S1D13305 class) on the
                     T6963C's lines (the firmware built with SED1330).
  --lcd-busy         An LCD whose status never comes ready (the KS0108 always busy,
                     the T6963C never ready): the firmware must say so.
  --write-only       The LCD wired for writing only (the firmware built with
                     LCD_WRITE_ONLY): fixed waits instead of status reads.
  --display ADDR     After the text, send the EEPROM display command for the
                     picture at ADDR (decimal 0-9999) in the byte matrix.
  --show WHAT        lcd or eeprom: what OUT.pbm shows (default: the EEPROM
                     after a load without --display, else the LCD).
  --stream FILE      Replay a timed stream instead of a PIC text: one write of the
                     sender a line, "PAUSE_MS HEX_BYTES", the pause timed from the
                     moment the line had taken everything before.
  --shortest-delay   Find the shortest transmit delay (in steps of 0.1 ms) at which
                     the firmware takes the text, and write OUT.pbm for it.
  --handshake        Send as the program does with the handshake on: the pause
                     before each wait character and before the closing space ends
                     at the PIC's XON for what was sent before it (the XON comes
                     back on the line at its speed), or after the transmit delay.
  --report           Print the timing: the time on the line and simulated, the wall
                     time, and how long the PIC does not read after each chunk.
  --firmware FILE    The firmware source (default )" TAVREL_FIRMWARE_SOURCE R"().
  --keep DIR         Keep the script, the stimulus and the logs in DIR.
  --timeout S        Wall time limit for gpsim in seconds (default 120).
  -h, --help         This text.

Exit status: 0 when the firmware answered OK to every command; 1 when it reported an
error (printed), did not answer, broke a rule of the LCD's or the EEPROM's (the rule
and the time are printed), or the picture differs from the text's (how many pixels);
2 for a usage error;
3 when the simulation could not run (gpasm or gpsim missing or failing).
)";

// The command line after parsing. Some members keep a "not given" state, because their defaults
// depend on other options or on the text, which is read later.
struct Options
{
    std::string input;
    std::string output;
    bool isStream = false;
    int width = 240;
    int height = 64;
    bool horizontal = true;
    int baud = 19200;
    // 0 means not given; parseOptions() then copies the line speed into it.
    int picBaud = 0;
    // Stays empty until main() has seen the text's mode character, which decides between 200 ms
    // for a load and 20 ms for the rest. With --stream it stays empty for good, so only the paths
    // that send a PIC text may dereference it.
    std::optional<double> xmitDelay;
    char wait = ']';
    int clockMhz = 4;
    bool csLow = false;
    bool writeOnly = false;
    bool sed1330 = false;
    bool lcdBusy = false;
    std::optional<int> display;
    // Empty lets run() choose from the last command of the stream.
    std::string show;
    bool shortestDelay = false;
    bool report = false;
    bool handshake = false;
    std::string firmware = TAVREL_FIRMWARE_SOURCE;
    std::string keep;
    int timeout = 120;
};

// Thrown by parseOptions() and caught in main(), which prints the text and exits with status 2.
struct UsageError
{
    std::string what;
};

// Takes a number only within low to high, so that callers can narrow the result to int without
// overflow. On failure value becomes 0 and must not be used.
bool wholeNumber(const std::string &text, long low, long high, long &value)
{
    const std::optional<long long> n = common::decimalNumber(text, low, high);
    value = n ? long(*n) : 0;
    return n.has_value();
}

// Reads the arguments from left to right, so a repeated option takes its last value, and --help
// ends the program at once unless an earlier argument was already wrong. Rules between options are
// checked after the loop, when their order no longer matters.
Options parseOptions(int argc, char **argv)
{
    Options o;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop does not see it again. The next argument is taken
        // whatever it looks like, even when it begins with a dash.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError{arg + " needs a value"};
            return argv[++i];
        };
        long n = 0;
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            std::exit(kExitOk);
        } else if (arg == "-s" || arg == "--size") {
            const std::string v = value();
            const std::size_t x = v.find('x');
            long w = 0, h = 0;
            // The test for npos must come first: x + 1 would otherwise wrap to 0 and the whole
            // text would be read as the height. "240x64" gives w = 240 and h = 64, which still has
            // to be in the table of LCD sizes.
            const bool ok = x != std::string::npos && wholeNumber(v.substr(0, x), 1, 999, w) &&
                            wholeNumber(v.substr(x + 1), 1, 999, h);
            if (!ok || common::lcdSizeIndex(int(w), int(h)) < 0)
                throw UsageError{"--size: \"" + v + "\" is not one of the LCD sizes"};
            o.width = int(w);
            o.height = int(h);
        } else if (arg == "-m" || arg == "--matrix") {
            const std::string v = value();
            if (v != "vertical" && v != "horizontal")
                throw UsageError{"--matrix: \"" + v + "\" is not vertical or horizontal"};
            o.horizontal = v == "horizontal";
        } else if (arg == "--baud" || arg == "--pic-baud") {
            const std::string v = value();
            if (!wholeNumber(v, 300, 115200, n))
                throw UsageError{arg + ": \"" + v + "\" is not a line speed"};
            (arg == "--baud" ? o.baud : o.picBaud) = int(n);
        } else if (arg == "--xmit-delay") {
            const std::string v = value();
            char *end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            // The end pointer catches trailing text such as "20ms". The range is written as a
            // negated condition so that "nan", which strtod accepts, is refused too: every
            // comparison with it is false.
            if (v.empty() || *end != '\0' || !(d >= 0 && d <= 60000))
                throw UsageError{"--xmit-delay: \"" + v + "\" is not a delay in ms"};
            o.xmitDelay = d;
        } else if (arg == "--wait") {
            const std::string v = value();
            // Hex digits, the space and the asterisk already have a meaning in the text, as data,
            // closing character and start of a command, so none of them can also mark a wait.
            if (v.size() != 1 || std::strchr("0123456789abcdefABCDEF *", v[0]) || v[0] < '!' ||
                v[0] > '~')
                throw UsageError{"--wait: \"" + v +
                                 "\" is not one visible character other than "
                                 "a hex digit or *"};
            o.wait = v[0];
        } else if (arg == "--clock") {
            const std::string v = value();
            if (v != "4" && v != "20")
                throw UsageError{"--clock: \"" + v + "\" is not 4 or 20"};
            o.clockMhz = v == "4" ? 4 : 20;
        } else if (arg == "--cs-low") {
            o.csLow = true;
        } else if (arg == "--lcd-busy") {
            o.lcdBusy = true;
        } else if (arg == "--sed1330") {
            o.sed1330 = true;
        } else if (arg == "--write-only") {
            o.writeOnly = true;
        } else if (arg == "--display") {
            const std::string v = value();
            if (!wholeNumber(v, 0, 9999, n))
                throw UsageError{"--display: \"" + v + "\" is not a start address 0-9999"};
            o.display = int(n);
        } else if (arg == "--show") {
            o.show = value();
            if (o.show != "lcd" && o.show != "eeprom")
                throw UsageError{"--show: \"" + o.show + "\" is not lcd or eeprom"};
        } else if (arg == "--stream") {
            o.input = value();
            o.isStream = true;
        } else if (arg == "--shortest-delay") {
            o.shortestDelay = true;
        } else if (arg == "--handshake") {
            o.handshake = true;
        } else if (arg == "--report") {
            o.report = true;
        } else if (arg == "--firmware") {
            o.firmware = value();
        } else if (arg == "--keep") {
            o.keep = value();
        } else if (arg == "--timeout") {
            const std::string v = value();
            if (!wholeNumber(v, 1, 3600, n))
                throw UsageError{"--timeout: \"" + v + "\" is not a number of seconds 1-3600"};
            // The length test lets a lone "-" through as a positional argument, which
            // readPicText() takes as standard input.
            o.timeout = int(n);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option " + arg};
        } else {
            positional.push_back(arg);
        }
    }
    // With --stream the input came with the option, so only OUT.pbm is left to name.
    const std::size_t wanted = o.isStream ? 1 : 2;
    if (positional.size() != wanted)
        throw UsageError{o.isStream ? "expected OUT.pbm after --stream FILE"
                                    : "expected PICTEXT and OUT.pbm"};
    if (!o.isStream)
        o.input = positional[0];
    o.output = positional.back();
    // This check also guarantees that the handshake and the delay search always have a PIC text
    // and a transmit delay to work with.
    if (o.isStream && (o.shortestDelay || o.xmitDelay || o.display || o.handshake))
        throw UsageError{"--stream carries its own pauses and commands: no --xmit-delay, "
                         "--display, --shortest-delay or --handshake"};
    if (o.handshake && o.shortestDelay)
        throw UsageError{"--handshake ends the pauses itself: no --shortest-delay"};
    // Done after the loop so that --baud counts wherever it stands on the command line.
    if (!o.picBaud)
        o.picBaud = o.baud;
    return o;
}

// The mode character the program sends for horizontal bytes on this LCD.
char horizontalMode(int w, int h)
{
    // The index is valid because parseOptions() refuses a size that is not in the table.
    return piclink::horizontalModeChar(common::lcdSizeIndex(w, h)).toLatin1();
}

// One KS0108 covers 64x64 pixels, and a partly used chip counts as a whole one. 240x64 needs 4 x 1
// = 4 chips and 128x128 needs 2 x 2 = 4, so both fit; 240x128 needs 4 x 2 = 8 and does not.
bool ks0108Fits(int w, int h)
{
    return ((w + 63) / 64) * ((h + 63) / 64) <= 4;
}

// Pads with zeros up to digits but never cuts: a larger value comes out longer and would shift the
// fields after it, so callers must choose a sufficient width. hexText(30, 2) gives "1e".
std::string hexText(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// "*5", columns, start address, rows: what the program sends for Display.
std::string displayCommand(const Options &o, int address)
{
    // Horizontal bytes cover 8 pixels across and vertical ones 8 down, so columns and rows trade
    // the division by 8. For 240x64 at address 100 the horizontal command is "*5" "1e" "0064" "40"
    // and the vertical one "*5" "f0" "0064" "08", each with the closing space. Only a vertical
    // picture 256 wide needs a third column digit, "100".
    const int columns = o.horizontal ? o.width / 8 : o.width;
    const int rows = o.horizontal ? o.height : o.height / 8;
    return "*5" + hexText(unsigned(columns), columns > 255 ? 3 : 2) +
           hexText(unsigned(address), 4) + hexText(unsigned(rows), 2) + " ";
}

// Whether the LCD the command writes is the T6963C (else the KS0108), or nothing when
// it writes none.
std::optional<bool> commandWritesT6963c(const Options &o, const std::string &command)
{
    // Too short to have a mode character; the caller then falls back on the byte matrix option.
    if (command.size() < 2)
        return std::nullopt;
    switch (command[1]) {
    case '3':
    case '4':
        return true;
    // Mode 0 means horizontal bytes only on sizes whose horizontal mode character is 0, and there
    // the matrix option decides between the two controllers.
    case '0':
        return horizontalMode(o.width, o.height) == '0' && o.horizontal;
    case '5': {
        // The length tells how many column digits there are: with the closing space a command with
        // two is 11 characters long and one with three is 12. The count then tells the matrix: on
        // a 240 wide LCD 1e is 30 = 240 / 8, horizontal bytes, while f0 is 240, vertical ones.
        const std::string columns = command.substr(2, command.size() >= 12 ? 3 : 2);
        return std::strtol(columns.c_str(), nullptr, 16) == o.width / 8;
    }
    default:
        return std::nullopt;
    }
}

// What the PIC said on its UART, split into lines, with the replies counted by their first
// letters.
struct Answer
{
    std::vector<std::string> lines; // after the greeting
    std::string greeting;
    // The cycle of the greeting's first character, which run() compares with the start of the
    // stream.
    uint64_t greetingAt = 0;
    int ok = 0;
    int errors = 0;
};

// Rebuilds the PIC's text from its writes to the transmit register. A carriage return ends a line
// and line feeds are dropped. The first line is the greeting even if it is empty, and only the
// lines after it count as answers.
Answer answerOf(const SimResult &r)
{
    Answer a;
    std::string line;
    bool greeted = false;
    uint64_t firstAt = 0;
    for (const BusEvent &e : r.events) {
        if (e.reg != Reg::TxReg)
            continue;
        if (piclink::isFlowControl(QChar(e.value))) // flow control, not text
            continue;
        // A line feed left over from the previous line also lands here, but it leaves line empty,
        // so the next character sets the time again.
        if (line.empty())
            firstAt = e.cycle;
        if (e.value == '\n')
            continue;
        if (e.value != '\r') {
            line += char(e.value);
            continue;
        }
        if (!greeted) {
            a.greeting = line;
            a.greetingAt = firstAt;
            greeted = true;
        } else {
            a.lines.push_back(line);
            // rfind with position 0 tests for a prefix, and the bool adds 0 or 1 to the count.
            a.ok += line.rfind("OK", 0) == 0;
            a.errors += line.rfind("ERR", 0) == 0;
        }
        line.clear();
    }
    // Text without its carriage return is shown but not counted, so an answer cut off by the end
    // of the simulation does not pass as an OK.
    if (!line.empty())
        a.lines.push_back(line + " (unfinished)");
    return a;
}

// Whether the picture commands of this mode carry horizontal bytes.
bool modeIsHorizontal(const Options &o, char mode)
{
    if (mode == '3' || mode == '4')
        return true;
    if (mode == '0')
        return o.horizontal && horizontalMode(o.width, o.height) == '0';
    return o.horizontal; // an EEPROM load keeps the bytes as they come
}

// What is wrong with the picture shown, measured against the one the stream carries:
// the last picture command's, on the LCD (also through a display command of the
// address it was loaded at) or in the EEPROM. Empty when it is right or when the
// picture shown is none that the stream wrote.
std::string pictureFault(const Options &o, const std::vector<std::string> &commands,
                         bool showEeprom, const Picture &shown)
{
    // Searches from the end for the last command that is not a display command, because a display
    // command carries no picture data of its own to compare with.
    auto picture = std::find_if(commands.rbegin(), commands.rend(),
                                [](const std::string &c) { return c.size() > 1 && c[1] != '5'; });
    if (picture == commands.rend())
        return {};
    const std::string &sent = *picture;
    const bool load = sent[1] == '1';
    if (load && !showEeprom) {
        // the LCD shows the load only through a display command of its address
        if (picture == commands.rbegin() || commands.back().size() < 10 ||
            commands.back().substr(commands.back().size() - 7, 4) != sent.substr(4, 4))
            return {};
    } else if (!load && showEeprom) {
        // A picture sent straight to the LCD is not in the EEPROM, so there is nothing to compare.
        return {};
    }
    // Decodes the sent text independently of the firmware, which makes it the reference for what
    // the simulation shows.
    const TextPicture carried =
        pictureOfCommand(sent, o.wait, o.width, o.height, modeIsHorizontal(o, sent[1]));
    if (!carried.ok)
        return "the text carries no whole picture: " + carried.error;
    const int wrong = differingPixels(carried.picture, shown);
    if (wrong == 0)
        return {};
    return std::to_string(wrong) + " pixels of the " + (showEeprom ? "EEPROM" : "LCD") +
           " differ from the picture the text carries";
}

// Everything known about one simulated send. The status is settled by run(), and handshakeSend()
// may turn it into a failure afterwards.
struct Outcome
{
    SimResult sim;
    Answer answer;
    std::vector<std::string> faults;
    Picture picture;
    int status = kExitOk;
    // Stays empty when the firmware reported an error itself, as its own line is printed then.
    std::string why;      // for status 1 without an error line
    std::string fifoNote; // where gpsim's receiver parted from a real PIC's
};

// gpsim's receiver, with two characters waiting, gives the first twice and loses the
// second, where a real PIC18F4620 keeps both (and overruns at the third). Finds the
// first read of the stream that met two waiting, up to the firmware's first error.
std::string fifoNote(const SimResult &s)
{
    // Without an error line this stays at the maximum and the second loop looks at the whole
    // stream.
    uint64_t firstError = UINT64_MAX;
    std::string line;
    uint64_t lineAt = 0;
    for (const BusEvent &e : s.events) {
        if (e.reg != Reg::TxReg || e.cycle < s.streamStart ||
            piclink::isFlowControl(QChar(e.value)))
            continue;
        if (line.empty())
            lineAt = e.cycle;
        // Tested after every character, so the search stops as soon as the three letters are
        // there; lineAt still holds the cycle at which that line began.
        line += char(e.value);
        if (line.rfind("ERR", 0) == 0) {
            firstError = lineAt;
            break;
        }
        if (e.value == '\n')
            line.clear();
    }
    // Counts the reads so far and compares them with the characters that had fully arrived by each
    // read. The binary search needs received to be in ascending order.
    std::size_t reads = 0;
    for (const BusEvent &e : s.events) {
        if (e.reg != Reg::RcRead || e.cycle < s.streamStart)
            continue;
        if (e.cycle >= firstError)
            break;
        const auto complete = std::size_t(
            std::upper_bound(s.received.begin(), s.received.end(), e.cycle) - s.received.begin());
        // With 4 reads done and 6 characters in, the fifth and sixth are both waiting. The note
        // then names character 5 and measures the delay from received[5], the arrival of the
        // sixth.
        if (complete >= reads + 2) {
            const double late = double(e.cycle - s.received[reads + 1]) / s.cyclesPerSecond * 1000;
            char text[256];
            std::snprintf(text, sizeof text,
                          "at %.4f s the firmware read character %zu with the next one in too "
                          "(%.3f ms after it came): gpsim keeps one waiting character, a real "
                          "PIC18F4620 two, so from here the simulation is stricter than a real "
                          "PIC by one character time",
                          double(e.cycle) / s.cyclesPerSecond, reads + 1, late);
            return text;
        }
        ++reads;
    }
    return {};
}

// Builds the firmware, simulates the stream, replays the logged bus into the controller models and
// passes a verdict. With logBus false the LCD's lines are not in the log, so the LCD picture is
// neither meaningful nor compared; such runs are for timing and answers only. When the simulation
// did not run, only sim and status are filled in.
Outcome run(const Options &o, const Stream &stream, bool logBus = true)
{
    Build build;
    build.source = o.firmware;
    build.width = o.width;
    build.height = o.height;
    build.clockMhz = o.clockMhz;
    // The firmware's own speed, while simulate() below gets the speed of the line, so the two can
    // be made to differ on purpose.
    build.baud = o.picBaud;
    build.wait = o.wait;
    // Needed only where 0 is also the size's horizontal mode character: the same command could
    // then mean either controller, and the build has to settle it for the KS0108.
    build.mode0Ks0108 =
        !o.horizontal && horizontalMode(o.width, o.height) == '0' && ks0108Fits(o.width, o.height);
    build.csActiveLow = o.csLow;
    build.writeOnly = o.writeOnly;
    build.sed1330 = o.sed1330;
    build.lcdBusy = o.lcdBusy;

    Outcome out;
    out.sim = simulate(build, stream, {o.baud, o.keep, o.timeout, logBus, TAVREL_GPSIM_MODULES});
    if (!out.sim.ran) {
        out.status = kExitNoSimulation;
        return out;
    }
    out.answer = answerOf(out.sim);
    out.fifoNote = fifoNote(out.sim);
    const double cps = out.sim.cyclesPerSecond;

    Ks0108Model ks(o.width, o.height, cps, o.csLow);
    // the horizontal bytes' controller: a T6963C, or an SED1330 on its lines
    T6963cModel t6(o.width, o.height, cps, o.writeOnly);
    Sed1330Model sed(o.width, o.height, cps, o.writeOnly);
    // On sizes that need more than four chips the KS0108 model gets no events, so it can neither
    // report faults nor supply the picture.
    const bool ksWired = ks0108Fits(o.width, o.height);
    for (const BusEvent &e : out.sim.events) {
        if (ksWired)
            ks.feed(e);
        // Both horizontal models exist, but only the chosen one is fed, and only its faults and
        // picture are used below.
        if (o.sed1330)
            sed.feed(e);
        else
            t6.feed(e);
    }
    out.faults = ks.faults().list;
    const Faults &horizontalFaults = o.sed1330 ? sed.faults() : t6.faults();
    out.faults.insert(out.faults.end(), horizontalFaults.list.begin(), horizontalFaults.list.end());

    // What the picture is: the LCD the last command wrote, or the EEPROM after a load.
    const std::vector<std::string> commands = streamCommands(stream);
    const std::string last = commands.empty() ? std::string() : commands.back();
    const bool load = last.size() > 1 && last[1] == '1';
    // --show has the last word. Otherwise the EEPROM is shown only when the load is the final
    // command; with --display the final command is "*5..." and the LCD is shown.
    const bool showEeprom = o.show == "eeprom" || (o.show.empty() && load);
    if (showEeprom) {
        long start = 0;
        // A later load overrides an earlier one. The start address is the four hex digits at
        // offset 4, so shorter commands are passed over.
        for (const std::string &c : commands) {
            if (c.size() >= 8 && c[1] == '1')
                start = std::strtol(c.substr(4, 4).c_str(), nullptr, 16);
        }
        // One bit a pixel, in either matrix: 240x64 takes 1920 bytes.
        const std::size_t total = std::size_t(o.width) * o.height / 8;
        std::vector<uint8_t> bytes;
        // The index wraps, so a picture that reaches the end of the memory is read on from address
        // 0.
        for (std::size_t i = 0; i < total; ++i)
            bytes.push_back(out.sim.eeprom[(std::size_t(start) + i) % out.sim.eeprom.size()]);
        out.picture = pictureFromBytes(bytes, o.width, o.height, o.horizontal);
    } else {
        // A load writes no LCD, and neither does an empty stream, so the matrix option decides
        // which controller's picture is taken.
        const bool t6963c = commandWritesT6963c(o, last).value_or(o.horizontal);
        out.picture = !(t6963c || !ksWired) ? ks.picture()
                      : o.sed1330           ? sed.picture()
                                            : t6.picture();
    }

    // Checked before any answer is judged: if the firmware was not ready when the stream began,
    // characters may have been lost and the replies prove nothing. Callers print sim.error for
    // this status, so the reason goes there and not into why.
    if (out.answer.greeting.rfind("TAVREL PIC", 0) != 0 ||
        out.answer.greetingAt >= out.sim.streamStart) {
        out.status = kExitNoSimulation;
        out.sim.error = "the firmware had not greeted when the stream began";
        return out;
    }
    // The first cause found decides, from the firmware's own report down to the pixels, since a
    // later symptom usually follows from an earlier one.
    if (out.answer.errors > 0) {
        out.status = kExitFirmwareError;
    } else if (out.answer.ok < int(commands.size())) {
        out.status = kExitFirmwareError;
        out.why = "the firmware answered " + std::to_string(out.answer.ok) + " of " +
                  std::to_string(commands.size()) + " commands";
    } else if (!out.faults.empty()) {
        out.status = kExitFirmwareError;
        out.why = "the LCD would not have taken every write";
    } else if (const std::string wrong = logBus || showEeprom
                                             ? pictureFault(o, commands, showEeprom, out.picture)
                                             : std::string();
               !wrong.empty()) {
        out.status = kExitFirmwareError;
        out.why = wrong;
    }
    return out;
}

void printAnswers(const Outcome &out)
{
    for (const std::string &line : out.answer.lines)
        std::printf("PIC: %s\n", line.c_str());
    for (const std::string &f : out.faults)
        std::printf("LCD: %s\n", f.c_str());
    if (!out.why.empty())
        std::printf("picsim: %s\n", out.why.c_str());
    // Shown only beside an error of the firmware's, where the simulated receiver may be the cause;
    // in a send that went well the difference did no harm.
    if (!out.fifoNote.empty() && out.answer.errors > 0)
        std::printf("picsim: %s\n", out.fifoNote.c_str());
}

// Works from the log of the final run, so stream must be the one that run was given.
void printReport(const Options &o, const Stream &stream, const Outcome &out)
{
    const SimResult &s = out.sim;
    const double cps = s.cyclesPerSecond;
    const std::string bytes = streamBytes(stream);
    int pauses = 0;
    // Counts writes that wait before they go out; those with a pause of 0 follow on directly.
    for (const Run &r : stream)
        pauses += r.pauseMs > 0;
    std::printf("stream: %zu characters, %d pauses, %.3f s on the line at %d baud (10 bits a "
                "character)\n",
                bytes.size(), pauses, double(s.streamEnd - s.streamStart) / cps, o.baud);
    std::printf("simulated: %.3f s from the stream's start to the last answer; wall %.2f s in "
                "gpsim\n",
                double(s.finalCycle - s.streamStart) / cps, s.wallSeconds);
    // The busy LED is lit from a chunk's last character until the line is read again.
    // A display command lights it too, while it reads the EEPROM: not counted.
    uint64_t until = UINT64_MAX;
    // The position of a character in the stream is also its index in received, which turns the
    // place of the last display command into a cycle. The bound check covers a simulation that
    // ended before that character arrived.
    if (const std::size_t at = bytes.rfind("*5"); at != std::string::npos && at < s.received.size())
        until = s.received[at];
    std::vector<double> deaf;
    uint64_t litAt = 0;
    bool lit = false;
    for (const BusEvent &e : s.events) {
        if (e.reg != Reg::LatA || e.cycle < s.streamStart || e.cycle >= until)
            continue;
        // Only changes of the LED's bit count: port A may be written for other bits while the LED
        // stays as it is, and that must not restart the measurement. A lit period that has not
        // ended by the last event is left out.
        const bool on = e.value & kBusyLed;
        if (on && !lit)
            litAt = e.cycle;
        if (!on && lit)
            deaf.push_back(double(e.cycle - litAt) / cps * 1000);
        lit = on;
    }
    if (!deaf.empty()) {
        const auto [lo, hi] = std::minmax_element(deaf.begin(), deaf.end());
        double sum = 0;
        for (double d : deaf)
            sum += d;
        std::printf("not reading after a chunk: %.3f to %.3f ms, mean %.3f ms, %zu times\n", *lo,
                    *hi, sum / double(deaf.size()), deaf.size());
    }
}

bool readPicText(const std::string &path, std::string &text)
{
    std::ostringstream s;
    if (path == "-") {
        s << std::cin.rdbuf();
    } else {
        // Binary mode keeps the bytes as they are on every platform.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        s << in.rdbuf();
    }
    text = s.str();
    // Line ends that an editor or a shell added are not part of what is sent. Only these are
    // removed; the closing space has to stay.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return true;
}

Stream streamFor(const Options &o, const std::string &text, double xmitDelay,
                 bool closingPause = false)
{
    Stream stream = streamFromPicText(text, o.wait, xmitDelay);
    // Must come before the display command is appended, so that the pause lands on the text's own
    // closing space and not on the one that ends the display command.
    if (closingPause)
        stream = withClosingPause(stream, xmitDelay);
    if (o.display)
        stream.push_back({kDisplayPauseMs, displayCommand(o, *o.display)});
    return stream;
}

// The result of handshakeSend(): stream holds the pauses that out was simulated with, and pauses
// what the rule makes of that run's XONs.
struct HandshakeSend
{
    Stream stream;
    Outcome out;
    HandshakePauses pauses;
    int simulations = 0;
};

// The send with the handshake: the pauses follow from when the PIC's XONs come, and
// those from when the chunks came. Simulated from the timed pauses until the pauses
// the rule gives for the XONs are the ones that were sent: the XON of a chunk comes a
// fixed time after it, so the second run settles it, the third confirms it, up to the
// few cycles of the firmware's polling loops. The send then pauses that much longer,
// and its own XONs must all have come before the characters they let go.
HandshakeSend handshakeSend(const Options &o, const std::string &text)
{
    // Limits the settling runs only; the confirming run afterwards comes on top.
    constexpr int kMostSimulations = 6;
    // Serves twice: as the change below which the pauses count as settled, and as the margin added
    // to them before the last run.
    constexpr double kSettledMs = 0.05;
    HandshakeSend h;
    h.stream = streamFor(o, text, *o.xmitDelay, true);
    while (h.simulations < kMostSimulations) {
        // Settling needs only the times of the XONs, so the bus stays out of the log. An error of
        // the firmware's does not stop the loop, as the pauses may still be moving.
        h.out = run(o, h.stream, false);
        ++h.simulations;
        if (h.out.status == kExitNoSimulation)
            return h;
        h.pauses = handshakePauses(h.stream, h.out.sim, o.baud, o.wait, *o.xmitDelay);
        // Leaves before the new pauses are taken over, so h.stream is still the stream this run
        // was made with.
        if (h.pauses.changeMs < kSettledMs)
            break;
        h.stream = h.pauses.stream;
    }
    // Tells a loop that ran out of attempts from one that left through the break.
    if (h.pauses.changeMs >= kSettledMs) {
        h.out.status = kExitFirmwareError;
        h.out.why = "the handshake's pauses did not settle";
        return h;
    }
    for (std::size_t i = 0; i < h.stream.size(); ++i) {
        // A settled pause of 3.20 ms becomes 3.25 ms. The transmit delay stays the upper limit,
        // because a sender that gets no XON goes on after it: with 20 ms, 19.98 becomes 20 and not
        // 20.03.
        if (handshakePause(h.stream, i, o.wait))
            h.stream[i].pauseMs = std::min(*o.xmitDelay, h.stream[i].pauseMs + kSettledMs);
    }
    // Logs the bus this time, so the LCD's rules and picture are judged on exactly the stream that
    // is reported.
    h.out = run(o, h.stream);
    ++h.simulations;
    if (h.out.status == kExitNoSimulation)
        return h;
    h.pauses = handshakePauses(h.stream, h.out.sim, o.baud, o.wait, *o.xmitDelay);
    // Up to a microsecond is put down to rounding. A failure that run() already found keeps its
    // own explanation.
    if (h.pauses.lateMs > 0.001 && h.out.status == kExitOk) {
        char early[96];
        std::snprintf(early, sizeof early, "a wait character went %.3f ms before its XON came",
                      h.pauses.lateMs);
        h.out.status = kExitFirmwareError;
        h.out.why = early;
    }
    return h;
}

double lineSeconds(const SimResult &s)
{
    return double(s.streamEnd - s.streamStart) / s.cyclesPerSecond;
}

void printHandshake(const Options &o, const std::string &text, const HandshakeSend &h)
{
    const SimResult &s = h.out.sim;
    std::printf("handshake: %.3f s on the line, %d pauses ended by XON, %d by the transmit "
                "delay (%d simulations)\n",
                lineSeconds(s), h.pauses.byXon, h.pauses.byDelay, h.simulations);
    if (!o.report)
        return;
    // One more simulation, only for the report: the same text with fixed pauses. Its failure is
    // printed but does not change the exit status.
    const Outcome timed = run(o, streamFor(o, text, *o.xmitDelay), false);
    // The bound with no pauses at all: a start bit, 8 data bits and a stop bit for each character,
    // so 1920 characters at 19200 baud take 1 s.
    const double least = double(streamBytes(h.stream).size()) * 10 / o.baud;
    std::printf("least time: %.3f s (characters x 10 bits / %d baud)\n", least, o.baud);
    std::printf("handshake / least: %.3f; timed %.0f ms: %.3f s on the line, / least: %.3f\n",
                lineSeconds(s) / least, *o.xmitDelay, lineSeconds(timed.sim),
                lineSeconds(timed.sim) / least);
    if (timed.status == kExitFirmwareError) {
        const std::string answer = timed.answer.lines.empty() ? timed.why : timed.answer.lines[0];
        std::printf("the timed send failed: %s\n", answer.c_str());
    }
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    try {
        o = parseOptions(argc, argv);
    } catch (const UsageError &e) {
        std::fprintf(stderr, "tavrel-picsim: %s\nTry tavrel-picsim --help\n", e.what.c_str());
        return kExitUsage;
    }

    Stream stream;
    std::string text;
    if (o.isStream) {
        std::string error;
        if (!readStreamFile(o.input, stream, error)) {
            std::fprintf(stderr, "tavrel-picsim: %s\n", error.c_str());
            return kExitUsage;
        }
    } else {
        if (!readPicText(o.input, text)) {
            std::fprintf(stderr, "tavrel-picsim: %s: cannot be read\n", o.input.c_str());
            return kExitUsage;
        }
        // The length is tested first because the mode character is read from text[1] further down.
        if (text.size() < 2 || text[0] != '*') {
            std::fprintf(stderr, "tavrel-picsim: %s: not a prepared PIC text (no header)\n",
                         o.input.c_str());
            return kExitUsage;
        }
        // Mode 1 stores the picture in the EEPROM, and its default pause is ten times as long. A
        // delay given on the command line is kept, even 0.
        const bool load = text[1] == '1';
        if (!o.xmitDelay)
            o.xmitDelay = load ? 200.0 : 20.0;
        // Built even when the handshake or the delay search will make its own streams, since the
        // check below needs the commands.
        stream = streamFor(o, text, *o.xmitDelay);
    }

    // Vertical bytes go to a KS0108, and the firmware drives four of its chips at most.
    if (!o.horizontal && !ks0108Fits(o.width, o.height)) {
        const std::vector<std::string> commands = streamCommands(stream);
        // A load is exempt, because it only stores the bytes and drives no LCD. A load with
        // --display is refused all the same: its "*5" command would have to write the chips.
        if (std::any_of(commands.begin(), commands.end(),
                        [](const std::string &c) { return c.size() < 2 || c[1] != '1'; })) {
            std::fprintf(stderr,
                         "tavrel-picsim: vertical bytes on %dx%d would need %d KS0108 chips; the "
                         "firmware drives four at most and has no build for it\n",
                         o.width, o.height, ((o.width + 63) / 64) * ((o.height + 63) / 64));
            return kExitUsage;
        }
    }

    Outcome out;
    if (o.handshake) {
        HandshakeSend h = handshakeSend(o, text);
        out = std::move(h.out);
        if (out.status == kExitNoSimulation) {
            std::fprintf(stderr, "tavrel-picsim: %s\n", out.sim.error.c_str());
            return out.status;
        }
        // The report below has to describe the stream with the settled pauses, not the timed one
        // built earlier.
        stream = h.stream;
        printHandshake(o, text, h);
    } else if (o.shortestDelay) {
        // Longer pauses never hurt, so the delays that work are those from some shortest
        // one up: halve the span between one that fails and one that works.
        // The trials leave the LCD's lines out of the log, which halves their time.
        double works = std::max(*o.xmitDelay, kDelayStepMs);
        Outcome best = run(o, streamFor(o, text, works), false);
        // Doubles the delay until the text is taken: from 20 ms it tries 40, 80 and so on, and the
        // last attempt is 10240 ms, the first value past the limit. A simulation that cannot run
        // ends the loop at once.
        while (best.status == kExitFirmwareError && works < 10000) {
            works *= 2;
            best = run(o, streamFor(o, text, works), false);
        }
        // No delay worked, so the program ends here with the last attempt's answers and writes no
        // OUT.pbm.
        if (best.status != kExitOk) {
            printAnswers(best);
            if (best.status == kExitNoSimulation)
                std::fprintf(stderr, "tavrel-picsim: %s\n", best.sim.error.c_str());
            return best.status;
        }
        // From here on works is a delay that passed and fails one that did not, and each trial
        // moves one of them. The 0 at the start is assumed, not tried.
        double fails = 0;
        // Ends when the two are one step apart. The factor 1.5 lies between one step and two, so
        // rounding errors in the fractions cannot cause an extra round.
        while (works - fails > kDelayStepMs * 1.5) {
            // Rounds to the grid of 0.1 ms. While the loop runs the two are about two steps apart
            // or more, so the rounded middle falls between them and the span shrinks.
            const double middle = std::round((works + fails) / 2 / kDelayStepMs) * kDelayStepMs;
            Outcome trial = run(o, streamFor(o, text, middle), false);
            if (trial.status == kExitNoSimulation) {
                std::fprintf(stderr, "tavrel-picsim: %s\n", trial.sim.error.c_str());
                return trial.status;
            }
            // Whatever is not OK counts as too short, including missing answers and a wrong EEPROM
            // picture.
            if (trial.status == kExitOk) {
                works = middle;
            } else {
                fails = middle;
            }
        }
        std::printf("shortest transmit delay: %.1f ms\n", works);
        stream = streamFor(o, text, works);
        // Runs the found delay again with the bus logged, because the trials had no LCD picture to
        // compare or write. This run can therefore still fail on the LCD's rules or its pixels.
        out = run(o, stream);
    } else {
        out = run(o, stream);
    }
    if (out.status == kExitNoSimulation) {
        std::fprintf(stderr, "tavrel-picsim: %s\n", out.sim.error.c_str());
        return out.status;
    }
    printAnswers(out);
    if (o.report)
        printReport(o, stream, out);
    // Reached with status 1 as well, so a picture that came out wrong is written and can be looked
    // at.
    if (!writePbm(o.output, out.picture)) {
        std::fprintf(stderr, "tavrel-picsim: %s: cannot be written\n", o.output.c_str());
        return kExitNoSimulation;
    }
    return out.status;
}
