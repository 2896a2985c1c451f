#pragma once

#include "stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace picsim {

// How the firmware is assembled.
struct Build
{
    std::string source; // tavrel.asm
    int width = 240;
    int height = 64;
    int clockMhz = 4;
    int baud = 19200;
    char wait = ']';
    bool mode0Ks0108 = false;
    bool csActiveLow = false; // the KS0108's chip selects
    bool writeOnly = false;   // no status reads: fixed waits after every write
    bool sed1330 = false;     // an SED1330 in the place of the T6963C
    bool lcdBusy = false;     // an LCD whose status never comes ready
};

struct SimOptions
{
    int lineBaud = 19200;
    std::string workDir; // kept when given, else a temporary folder
    int timeoutSeconds = 120;
    bool logBus = true;  // the LCD's lines; without them only answers and the busy LED
    std::string modules; // the module library of the LCDs' status and the 24LC256
};

// A write to one of the registers that drive the pins the firmware uses.
enum class Reg
{
    LatA, // LED, LCD reset
    LatB, // KS0108 control
    LatD, // LCD data bus
    LatE, // T6963C control
    TxReg,
    RcRead, // a read of RCREG, with what it gave
};
struct BusEvent
{
    uint64_t cycle = 0;
    Reg reg = Reg::LatA;
    uint8_t value = 0;
};

struct SimResult
{
    bool ran = false;
    std::string error; // why there is no simulation
    std::vector<BusEvent> events;
    std::vector<uint8_t> eeprom; // the 24LC256 after the run, 32768 bytes
    double cyclesPerSecond = 0;
    uint64_t streamStart = 0;
    uint64_t streamEnd = 0;         // the last stop bit
    std::vector<uint64_t> received; // where each character of the stream was complete
    uint64_t finalCycle = 0;        // where the simulation stopped
    double wallSeconds = 0;
};

// Assembles the firmware, runs it in gpsim with the stream on its RX pin, and reads the
// pins and the EEPROM back.
SimResult simulate(const Build &build, const Stream &stream, const SimOptions &options);

// The simulated seconds after the stream's end that the firmware gets to answer: more
// than its silence timeout, so that a stream that stops short is answered too.
constexpr double kAnswerSeconds = 35.0;
// Where the stream begins: the firmware has started and greeted by then.
constexpr double kStreamStartSeconds = 0.3;

} // namespace picsim
