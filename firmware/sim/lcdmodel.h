#pragma once

#include "gpsimrun.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace picsim {

// A one-bit picture, row by row; true is a dark (set) pixel.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[std::size_t(y) * width + x]; }
};

// The firmware's pins: RD0..RD7 the data bus; RB0 D/I, RB1 E, RB2..RB5 CS1..CS4 of the
// KS0108; RE0 C/D, RE1 /WR, RE2 /CE of the T6963C; RA1 /RST of both.
constexpr uint8_t kKsDi = 1u << 0;
constexpr uint8_t kKsE = 1u << 1;
constexpr int kKsCsShift = 2;
constexpr uint8_t kT6Cd = 1u << 0;
constexpr uint8_t kT6Wr = 1u << 1;
constexpr uint8_t kT6Ce = 1u << 2;
constexpr uint8_t kBusyLed = 1u << 0;
constexpr uint8_t kLcdReset = 1u << 1;
constexpr uint8_t kKsRw = 1u << 2; // RA2: KS0108 R/W, high to read
constexpr uint8_t kT6Rd = 1u << 3; // RA3: T6963C /RD

// Writes that the controller's bus timing would not take, and commands it does not know.
struct Faults
{
    std::vector<std::string> list;
    void add(uint64_t cycle, double cyclesPerSecond, const std::string &what);
};

// KS0108 panel of 64 x 64 chips (up to four): a write is taken on the falling edge of E
// (R/W low) by every selected chip, which is then busy for its busy time (busyrule.h).
// Checks the bus timing (E high 450 ns, E cycle 1000 ns, data set up 200 ns before E
// falls, D/I, R/W and CS set up 140 ns before E rises) and that no chip is written
// while it is busy. An E pulse with R/W high is a status read.
class Ks0108Model
{
public:
    Ks0108Model(int width, int height, double cyclesPerSecond, bool csActiveLow);
    void feed(const BusEvent &e);
    Picture picture() const;
    // Data writes (D/I high) from `cycle` on.
    int dataWritesSince(uint64_t cycle) const;
    const Faults &faults() const { return m_faults; }

private:
    struct Chip
    {
        std::array<std::array<uint8_t, 64>, 8> ram{};
        bool on = false;
        int page = 0;
        int column = 0;
        int startLine = 0;
        uint64_t busyUntil = 0;
    };
    void write(uint64_t cycle);
    double ns(uint64_t cycles) const { return double(cycles) * 1e9 / m_cyclesPerSecond; }

    int m_width, m_height, m_across;
    double m_cyclesPerSecond;
    bool m_csActiveLow;
    std::vector<Chip> m_chips;
    uint8_t m_latb = 0, m_latd = 0, m_lata = 0;
    uint64_t m_dataAt = 0, m_controlAt = 0, m_eRoseAt = 0, m_lastRise = 0;
    bool m_everRose = false;
    std::vector<uint64_t> m_dataWrites;
    Faults m_faults;
};

// The bus the T6963C and the SED1330 share: D0..D7, C/D (the SED1330's A0) on RE0, /WR
// on RE1, /CE (/CS) on RE2, /RD on RA3. A write is taken as /WR rises while /CE is low;
// it checks /WR low for 80 ns and data set up 80 ns before /WR rises, and the busy rule:
// every byte needs a status read since the byte before it that said ready (the
// controller is busy for `busyNs` after each byte), or, wired write-only, must come
// after that busy time. The controller words its status: `statusCd` is the C/D level
// of a status read.
class StrobeBus
{
public:
    StrobeBus(const char *controller, double cyclesPerSecond, double busyNs, bool statusCd,
              bool writeOnly);
    struct Write
    {
        uint64_t cycle;
        bool command;
        uint8_t value;
    };
    // The write this event completes, if any. `saysReady(busy)` is whether the
    // controller's status reads as ready; `readyText` names the bits ("STA0 and STA1").
    std::optional<Write> feed(const BusEvent &e, const std::function<bool(bool busy)> &saysReady,
                              const std::string &readyText, Faults &faults);
    // Whether this event holds the LCD in reset.
    static bool resets(const BusEvent &e) { return e.reg == Reg::LatA && !(e.value & kLcdReset); }

private:
    double ns(uint64_t cycles) const { return double(cycles) * 1e9 / m_cyclesPerSecond; }

    std::string m_controller;
    double m_cyclesPerSecond;
    uint64_t m_busyCycles;
    bool m_statusCd, m_writeOnly;
    uint8_t m_late = kT6Wr | kT6Ce, m_latd = 0, m_lata = kT6Rd;
    uint64_t m_dataAt = 0, m_wrFellAt = 0, m_busyUntil = 0;
    bool m_statusReady = false; // a status read said ready since the last byte
};

// T6963C with graphics only, 8-pixel font (FS): a write is taken on the rising edge of
// /WR while /CE is low. Knows the commands the firmware sends: address pointer, text
// and graphic home and area, mode set, display mode, auto write and auto reset, data
// write with increment. Checks /WR low for 80 ns and data set up 80 ns before it rises,
// and that every byte had a status read before it that said ready (STA0 and STA1, or
// STA3 in auto write): a status read (/RD low, C/D high) says so once the controller's
// busy time after the byte before has passed. Wired write-only, it checks that no byte
// comes within that busy time instead.
class T6963cModel
{
public:
    T6963cModel(int width, int height, double cyclesPerSecond, bool writeOnly);
    void feed(const BusEvent &e);
    Picture picture() const;
    int dataWritesSince(uint64_t cycle) const;
    const Faults &faults() const { return m_faults; }

private:
    void write(uint64_t cycle, bool command, uint8_t value);

    int m_width, m_height;
    double m_cyclesPerSecond;
    StrobeBus m_bus;
    std::vector<uint8_t> m_ram = std::vector<uint8_t>(65536, 0);
    std::vector<uint8_t> m_args;
    unsigned m_address = 0, m_graphicHome = 0, m_graphicArea = 0;
    uint8_t m_display = 0x90; // display mode: everything off
    bool m_auto = false;
    std::vector<uint64_t> m_dataWrites;
    Faults m_faults;
};

// SED1330 (S1D13305 class) on the T6963C's lines (A0 for C/D, /CS for /CE), graphics
// in layer 1: a write is taken on the rising edge of /WR while /CS is low; A0 high is a
// command, low its parameters or data. Knows SYSTEM SET, SCROLL, HDOT SCR, OVLAY,
// CSRDIR (to the right), DISP ON/OFF, CSRW and MWRITE. Checks /WR low for 80 ns, data
// set up 80 ns before it rises, and that every byte had a status read before it (A0
// low, /RD low) that said not busy (D6 clear): the controller is busy for its busy time
// after each byte. Wired write-only, it checks that no byte comes within that time.
class Sed1330Model
{
public:
    Sed1330Model(int width, int height, double cyclesPerSecond, bool writeOnly);
    void feed(const BusEvent &e);
    Picture picture() const;
    const Faults &faults() const { return m_faults; }

private:
    void write(uint64_t cycle, bool command, uint8_t value);

    int m_width, m_height;
    double m_cyclesPerSecond;
    StrobeBus m_bus;
    std::vector<uint8_t> m_ram = std::vector<uint8_t>(65536, 0);
    uint8_t m_command = 0;
    std::vector<uint8_t> m_params;
    unsigned m_cursor = 0, m_pitch = 0, m_layer1 = 0;
    bool m_on = false, m_layer1On = false, m_systemSet = false;
    Faults m_faults;
};

// Pictures from bytes in the program's two byte matrices: vertical (page after page
// of 8 rows, bit 0 on top) and horizontal (row after row, the most significant bit on
// the left).
Picture pictureFromBytes(const std::vector<uint8_t> &bytes, int width, int height, bool horizontal);

// A binary PBM (P4).
bool writePbm(const std::string &path, const Picture &picture);

} // namespace picsim
