#pragma once

// The controllers' busy rule, shared by the live model inside gpsim (which answers
// the firmware's status reads) and the models that check the recorded bus afterwards.
#include <cstdint>

namespace picsim {

// How long a controller is busy after a write it has taken, in ns. KS0108: an
// instruction or data write keeps the chip busy for up to three cycles of its 250 kHz
// clock (BUSY in DB7 of its status). T6963C: a command or data byte keeps STA0/STA1
// (STA3 in auto write) low for its internal cycle; 2 us is taken as its worst case.
constexpr double kKsBusyNs = 12000;
constexpr double kT6BusyNs = 2000;
// SED1330: its busy flag (D6 of its status) is set while it takes a byte; 1 us is taken
// as the longest.
constexpr double kSedBusyNs = 1000;

// The status bits.
constexpr uint8_t kKsStatusBusy = 0x80;
constexpr uint8_t kKsStatusOff = 0x20;
constexpr uint8_t kT6StatusCommandReady = 0x01;   // STA0
constexpr uint8_t kT6StatusDataReady = 0x02;      // STA1
constexpr uint8_t kT6StatusAutoWriteReady = 0x08; // STA3
constexpr uint8_t kSedStatusBusy = 0x40;

// The cycles a busy time spans at `cyclesPerSecond`, rounded up.
constexpr uint64_t busyCycles(double ns, double cyclesPerSecond)
{
    const double cycles = ns * cyclesPerSecond / 1e9;
    const auto whole = uint64_t(cycles);
    return double(whole) < cycles ? whole + 1 : whole;
}

// What a T6963C status read gives: STA0 and STA1 outside auto mode, STA3 in it, each
// set once the controller is no longer busy.
constexpr uint8_t t6Status(bool busy, bool autoWrite)
{
    if (busy)
        return 0;
    return autoWrite ? kT6StatusAutoWriteReady
                     : uint8_t(kT6StatusCommandReady | kT6StatusDataReady);
}

} // namespace picsim
