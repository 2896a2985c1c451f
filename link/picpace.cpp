/*
 * Estimates how long the PIC is busy with one chunk and compares that with the transmit delay, to
 * decide on a warning before a send. The times are looked up by the position of the buffer size in
 * kPicBuffers, so the tables and that list must keep the same order and length.
 */
#include "link/picpace.h"

#include "link/picprotocol.h"
#include "link/pictext.h"

#include <array>

namespace piclink {

namespace {
using std::chrono::microseconds;

// By buffer size 2, 4, 8, 16, 32, 64, 128 (kPicBuffers).
constexpr std::array<microseconds, 7> kLcdChunk{
    microseconds(210), microseconds(240),  microseconds(310),  microseconds(430),
    microseconds(690), microseconds(1200), microseconds(2220),
};
constexpr std::array<microseconds, 7> kEepromChunk{
    microseconds(900),  microseconds(1090), microseconds(1460),  microseconds(2210),
    microseconds(3710), microseconds(6700), microseconds(12690),
};
constexpr microseconds kEepromPageWrite(5000);
} // namespace

microseconds picChunkTime(int buffer, bool eeprom)
{
    const qsizetype at = kPicBuffers.indexOf(buffer);
    // A buffer the PIC does not offer takes as long as the largest one.
    const std::size_t index = at < 0 ? kEepromChunk.size() - 1 : std::size_t(at);
    // Buffer 32 is at index 4: 690 us for the LCD, or 3710 + 5000 = 8710 us for the EEPROM.
    return eeprom ? kEepromChunk[index] + kEepromPageWrite : kLcdChunk[index];
}

std::optional<QString> paceWarning(const QString &picText, const QString &waitText,
                                   int transmitDelayMs)
{
    const PicText parsed = parsePicText(picText, waitText);
    if (parsed.header.length == 0 || parsed.header.buffer <= 0)
        return std::nullopt;
    // A header delay of 10 ms with buffer 32 on the LCD needs 10690 us, so a transmit delay of 10
    // ms warns and 11 ms does not.
    const microseconds needed = std::chrono::milliseconds(parsed.header.delay) +
                                picChunkTime(parsed.header.buffer, parsed.header.mode == u'1');
    if (std::chrono::milliseconds(transmitDelayMs) >= needed)
        return std::nullopt;
    return kTransmitDelayWarning;
}

} // namespace piclink
