#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace piclink {

// How long the reference PIC firmware (firmware/, PIC18F4620 at 4 MHz, the slower of its
// clocks) is busy with a chunk of `buffer` characters beyond its own PIC delay before it
// reads the line again: writing the bytes to a KS0108 (the slower of its LCDs), or into
// the I2C EEPROM, where the 24LC256's write cycle of 5 ms comes in when a chunk spans
// two of its pages. Measured in the simulation by scripts/picsim-figures.sh.
std::chrono::microseconds picChunkTime(int buffer, bool eeprom);

inline const QString kTransmitDelayWarning =
    QStringLiteral("The transmit delay is shorter than the PIC's own delay: the PIC may lose "
                   "characters.");

// The warning a paced send of a prepared PIC text deserves before it starts: when the
// transmit delay is shorter than the PIC delay its header gives plus the time the PIC
// needs for one chunk, the PIC may still be busy when the next chunk comes. Nothing
// when the pace is enough, or when the text has no header to tell the PIC's delay.
std::optional<QString> paceWarning(const QString &picText, const QString &waitText,
                                   int transmitDelayMs);

} // namespace piclink
