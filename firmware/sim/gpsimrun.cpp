/*
 * Assembles the PIC firmware for one LCD and line setup, runs it in gpsim against a recorded
 * serial input, and turns gpsim's log into a list of register events. simulate() leads through the
 * steps, which hand their results on as files in one work folder: gpasm leaves fw.cod, the
 * stimulus and the script are written next to it, and gpsim leaves its log and the EEPROM image.
 * Each step needs the files of those before it, so the first failure puts a message in the
 * result's error and returns. The result counts as run only when the last step is done.
 */
#include "gpsimrun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace picsim {

namespace {

namespace fs = std::filesystem;

// Runs the program with its output in `outputFile`, in `dir`; its exit status, or -1
// when it could not run or died of a signal.
int runProgram(const std::vector<std::string> &args, const std::string &dir,
               const std::string &outputFile)
{
    // The pointers lead into the strings of `args`, which outlive the call; execvp() needs the
    // null pointer at the end.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Opened before the change of folder, so a relative `outputFile` is taken from the
        // caller's folder. The descriptor itself closes at exec, while its copies on stdout and
        // stderr stay open.
        const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // 127 is the shell's code for a command that cannot be run, and the caller sees it as the
        // exit status. _exit() keeps the child from flushing the parent's copied stdio buffers and
        // running its exit handlers.
        if (fd < 0 || ::chdir(dir.c_str()) != 0)
            ::_exit(127);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        // A program that reads its input gets an end of file at once instead of waiting at a
        // terminal.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            ::dup2(null, STDIN_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // A signal handled in this process can interrupt the wait; only other errors end it.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string, which simulate() counts on for the EEPROM
// image.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Steps back over count + 1 line breaks, the first being the one that ends the text: "a\nb\nc\n"
// with count 1 gives "\nc\n". The result then starts with a line break, so callers put it straight
// behind a colon. A text with fewer lines comes back whole.
std::string lastLines(const std::string &text, int count)
{
    std::size_t at = text.size();
    for (int i = 0; i <= count && at > 0; ++i) {
        const std::size_t nl = text.rfind('\n', at - 1);
        if (nl == std::string::npos) {
            at = 0;
            break;
        }
        at = nl;
    }
    return text.substr(at);
}

std::string define(const char *name, long value)
{
    return std::string(name) + "=" + std::to_string(value);
}

// "0x000000000001EA32 p18f4620 ..." starts every traced instruction; "Wrote: 0x0045
// to txreg(0x0FAD) was 0x000A" follows for each register it wrote, "Read: ..." for each
// it read. Where a run stops, gpsim traces the last instruction once more, also when
// its register is not logged: such repeats are dropped, and so are registers that are
// not asked for.
void parseLog(const std::string &path, bool bus, std::vector<BusEvent> &events)
{
    std::ifstream in(path);
    std::string line;
    // The cycle of the latest instruction line, which dates the register lines that follow it.
    uint64_t cycle = 0;
    struct Write
    {
        unsigned long value, before;
        uint64_t cycle;
    };
    std::map<Reg, Write> lastWrite;
    uint64_t lastReadAt = 0;
    bool anyRead = false;
    while (std::getline(in, line)) {
        // after a stop the first line has a source line number glued in front: "205: 0x..."
        std::size_t from = line.find_first_not_of("0123456789");
        // Only digits followed by ": " are skipped. In a plain "0x..." line the first other
        // character is the "x", so the line is read from its start.
        if (from != std::string::npos && from > 0 && line.compare(from, 2, ": ") == 0)
            from += 2;
        else
            from = 0;
        // "0x" and 16 hex digits make 18 characters, with a blank behind them: 0x000000000001EA32
        // is cycle 125490.
        if (line.size() > from + 18 && line.compare(from, 2, "0x") == 0 && line[from + 18] == ' ') {
            cycle = std::strtoull(line.c_str() + from + 2, nullptr, 16);
            continue;
        }
        if (const std::size_t read = line.find("Read: 0x"); read != std::string::npos) {
            if (line.find(" from rcreg(", read) == std::string::npos)
                continue;
            // the firmware never reads RCREG twice within two cycles
            if (anyRead && cycle <= lastReadAt + 1)
                continue;
            // Without this flag, lastReadAt's starting 0 would make a first read in cycle 0 or 1
            // look like a repeat.
            anyRead = true;
            lastReadAt = cycle;
            events.push_back(
                {cycle, Reg::RcRead, uint8_t(std::strtoul(line.c_str() + read + 8, nullptr, 16))});
            continue;
        }
        const std::size_t at = line.find("Wrote: 0x");
        if (at == std::string::npos)
            continue;
        const char *p = line.c_str() + at + 9;
        char *end = nullptr;
        const unsigned long value = std::strtoul(p, &end, 16);
        if (std::strncmp(end, " to ", 4) != 0)
            continue;
        const std::string name(end + 4, std::strcspn(end + 4, "("));
        const char *was = std::strstr(end, " was 0x");
        // Without a "was" the write counts as one that changes nothing, so it is dropped only as a
        // close repeat.
        const unsigned long before = was ? std::strtoul(was + 7, nullptr, 16) : value;
        Reg reg;
        if (name == "lata")
            reg = Reg::LatA;
        else if (name == "latb" && bus)
            reg = Reg::LatB;
        else if (name == "latd" && bus)
            reg = Reg::LatD;
        else if (name == "late" && bus)
            reg = Reg::LatE;
        else if (name == "txreg")
            reg = Reg::TxReg;
        else
            continue;
        // After a write the register holds its value, so the next real one says "was"
        // that; a write that changes nothing is a repeat only right after the first.
        const auto last = lastWrite.find(reg);
        // After 0x45 was written over 0x0A, a traced repeat says "was 0x0A" again, while a real
        // second write of 0x45 says "was 0x45" and is kept. With 0x45 over 0x45 the two read
        // alike, so only the cycle tells them apart.
        if (last != lastWrite.end() && last->second.value == value &&
            last->second.before == before && (value != before || cycle <= last->second.cycle + 1))
            continue;
        lastWrite[reg] = {value, before, cycle};
        events.push_back({cycle, reg, uint8_t(value)});
    }
}

// The controllers' status on the LCD's lines: the module answers reads on D0..D7.
std::string statusModuleLines(const Build &build)
{
    // The first match wins: an LCD that is always busy goes before the SED1330, and that before
    // the active low chip selects.
    const char *type = build.lcdBusy       ? "tavrel_lcdstatus_busy"
                       : build.sed1330     ? "tavrel_lcdstatus_sed1330"
                       : build.csActiveLow ? "tavrel_lcdstatus_cslow"
                                           : "tavrel_lcdstatus";
    std::string lines = std::string("module load ") + type + " lcd\n";
    // The second names must be the pin names that the LcdStatus module gives its pins.
    const std::pair<const char *, const char *> wires[] = {
        {"portd0", "d0"},  {"portd1", "d1"},  {"portd2", "d2"},  {"portd3", "d3"},
        {"portd4", "d4"},  {"portd5", "d5"},  {"portd6", "d6"},  {"portd7", "d7"},
        {"portb0", "di"},  {"portb1", "e"},   {"porta2", "rw"},  {"portb2", "cs1"},
        {"portb3", "cs2"}, {"portb4", "cs3"}, {"portb5", "cs4"}, {"porte0", "cd"},
        {"porte1", "wr"},  {"porta3", "rd"},  {"porte2", "ce"}};
    // For the first pair this writes "node nd0" and "attach nd0 portd0 lcd.d0"; "lcd" is the name
    // the module was loaded under.
    for (const auto &[pin, lcd] : wires) {
        lines +=
            std::string("node n") + lcd + "\nattach n" + lcd + " " + pin + " lcd." + lcd + "\n";
    }
    return lines;
}

} // namespace

SimResult simulate(const Build &build, const Stream &stream, const SimOptions &options)
{
    const int lineBaud = options.lineBaud;
    const int timeoutSeconds = options.timeoutSeconds;
    SimResult result;
    // A PIC18 instruction cycle takes four oscillator clocks, so 40 MHz gives 10,000,000 cycles
    // per second. All cycle numbers in the result are on this scale.
    result.cyclesPerSecond = build.clockMhz * 1e6 / 4;

    std::string dir = options.workDir;
    bool temporary = false;
    if (dir.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/picsim-XXXXXX";
        // mkdtemp() writes the folder's name over the X's, so it needs a writable copy with its
        // own terminator.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) {
            result.error = "cannot make a temporary folder: " + std::string(std::strerror(errno));
            return result;
        }
        dir = name.data();
        temporary = true;
    } else {
        std::error_code ec;
        dir = fs::absolute(dir).lexically_normal().string(); // gpasm and gpsim run inside it
        fs::create_directories(dir, ec);
        if (ec) {
            result.error = dir + ": " + ec.message();
            return result;
        }
    }
    // Removes a temporary folder on every return from here on, failures included; a folder the
    // caller named is kept with all its files. The error code overload keeps the destructor from
    // throwing.
    struct Cleanup
    {
        std::string dir;
        bool on;
        ~Cleanup()
        {
            std::error_code ec;
            if (on)
                fs::remove_all(dir, ec);
        }
    } cleanup{dir, temporary};

    // The firmware, built as a user builds it for this LCD and line.
    std::vector<std::string> gpasm = {"gpasm",
                                      "-o",
                                      dir + "/fw.hex",
                                      "-D",
                                      define("LCD_W", build.width),
                                      "-D",
                                      define("LCD_H", build.height),
                                      "-D",
                                      define("FOSC", long(build.clockMhz) * 1000000),
                                      "-D",
                                      define("BAUD", build.baud),
                                      "-D",
                                      define("WAITCHR", static_cast<unsigned char>(build.wait))};
    // A switch that is off is left out altogether, not defined as 0.
    for (const auto &[on, name] :
         {std::pair{build.mode0Ks0108, "MODE0_KS0108"}, std::pair{build.csActiveLow, "KS_CS_LOW"},
          std::pair{build.writeOnly, "LCD_WRITE_ONLY"}, std::pair{build.sed1330, "SED1330"}}) {
        if (on) {
            gpasm.push_back("-D");
            gpasm.push_back(name);
        }
    }
    // gpasm runs inside the work folder, where a relative source path would no longer lead to the
    // file.
    gpasm.push_back(fs::absolute(build.source).string());
    // The exit status alone is not enough: the script loads fw.cod, so that file has to be there
    // too.
    if (runProgram(gpasm, dir, dir + "/gpasm.txt") != 0 || !fs::exists(dir + "/fw.cod")) {
        result.error = "gpasm failed:" + lastLines(readFile(dir + "/gpasm.txt"), 8);
        return result;
    }

    // The line: the file stimulus skips its first entry, and levels are volts.
    result.streamStart = uint64_t(kStreamStartSeconds * result.cyclesPerSecond);
    Line line = lineFor(stream, lineBaud, result.cyclesPerSecond, result.streamStart);
    result.streamEnd = line.end;
    result.received = std::move(line.received);
    const std::vector<Edge> &edges = line.edges;
    if (!fs::exists(options.modules)) {
        result.error = options.modules +
                       ": tavrel-picsim's gpsim modules are missing (they are built where "
                       "gpsim-dev and libglib2.0-dev are installed: scripts/deps.sh)";
        return result;
    }
    {
        std::ofstream st(dir + "/st.txt");
        // The first entry is the one skipped; the second puts the line at 5 V, the idle level of a
        // serial line, before the first edge.
        st << "0 0\n1 5\n";
        for (const Edge &e : edges)
            st << e.cycle << (e.high ? " 5\n" : " 0\n");
        if (!st) {
            result.error = dir + "/st.txt: cannot be written";
            return result;
        }
    }
    // Bounds the second run, so that a firmware that does not come to rest still stops and leaves
    // a log.
    const uint64_t limit = result.streamEnd + uint64_t(kAnswerSeconds * result.cyclesPerSecond);
    {
        // The script runs in two parts. The break at at_rest is set only after the stream's end
        // has been reached, because a firmware that rests earlier, while input is still to come,
        // would otherwise end the run too soon.
        std::ofstream script(dir + "/run.stc");
        script << "processor p18f4620\n"
                  "load fw.cod\n"
                  "frequency "
               << long(build.clockMhz) * 1000000
               << "\n"
                  "module library libgpsim_modules\n"
                  "module library "
               << options.modules
               << "\n"
                  // 24LC256 on RC3 (SCL) and RC4 (SDA) with its pull-up resistors
                  "module load tavrel_24lc256 ee\n"
                  "module load pullup psda\n"
                  "module load pullup pscl\n"
                  "node nsda\n"
                  "node nscl\n"
                  "attach nsda portc4 ee.sda psda.pin\n"
                  "attach nscl portc3 ee.scl pscl.pin\n"
               << statusModuleLines(build)
               << ""
                  // the line from the PC on RC7
                  "module load FileStimulus rx\n"
                  "node nrx\n"
                  "attach nrx rx.pin portc7\n"
                  "rx.file = st.txt\n"
                  "log on lg.log\n"
                  "log w lata\n"
               << (options.logBus ? "log w latb\nlog w latd\nlog w late\n" : "")
               << "log w txreg\n"
                  "log r rcreg\n"
                  // to the stream's end, then until the firmware has nothing left to do
                  "break c "
               << result.streamEnd
               << "\n"
                  "run\n"
                  "break e at_rest\n"
                  "break c "
               << limit
               << "\n"
                  "run\n"
                  "log off\n"
                  "cycles\n"
                  "quit\n";
        if (!script) {
            result.error = dir + "/run.stc: cannot be written";
            return result;
        }
    }

    const auto began = std::chrono::steady_clock::now();
    // The timeout program ends a gpsim that hangs: first with a termination signal, then, two
    // seconds later, with a kill.
    const int status = runProgram({"timeout", "-k", "2", std::to_string(timeoutSeconds), "gpsim",
                                   "-i", "-S", "disable", "-c", "run.stc"},
                                  dir, dir + "/gpsim.txt");
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const std::string output = readFile(dir + "/gpsim.txt");
    // 124 is timeout's own code for a run out of time, and 137 is 128 + 9, for one that had to be
    // killed. Both have to be tested before the general failure below.
    if (status == 124 || status == 137) {
        result.error = "gpsim took longer than " + std::to_string(timeoutSeconds) + " s";
        return result;
    }
    if (status != 0) {
        result.error = "gpsim failed (exit " + std::to_string(status) + "):" + lastLines(output, 8);
        return result;
    }
    parseLog(dir + "/lg.log", options.logBus, result.events);
    const std::string eeprom = readFile(dir + "/eeprom.bin");
    result.eeprom.assign(eeprom.begin(), eeprom.end());
    // Fills a short or absent image with 0xFF, the erased state, so that the result has the chip's
    // full size.
    result.eeprom.resize(32768, 0xFF);
    // A fallback for output without the counter; the last event is the latest cycle known then.
    result.finalCycle = result.events.empty() ? 0 : result.events.back().cycle;
    // "cycles" prints the cycle counter where the run stopped
    const std::size_t at = output.rfind("cycles = ");
    // The last match is taken, as the script prints the counter just before it quits. Base 0 lets
    // strtoull() read both decimal and 0x numbers.
    if (at != std::string::npos)
        result.finalCycle = std::strtoull(output.c_str() + at + 9, nullptr, 0);
    result.ran = true;
    return result;
}

} // namespace picsim
