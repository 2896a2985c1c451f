#include "link/picpace.h"

#include "link/picprotocol.h"
#include "link/pictext.h"

#include <array>

namespace piclink {

namespace {
using std::chrono::microseconds;

// By buffer size 2, 4, 8, 16, 32, 64, 128 (kPicBuffers).
constexpr std::array<microseconds, 7> kLcdChunk{
    microseconds(290), microseconds(330),  microseconds(420),  microseconds(600),
    microseconds(960), microseconds(1680), microseconds(3120),
};
constexpr std::array<microseconds, 7> kEepromChunk{
    microseconds(1180), microseconds(1370), microseconds(1740),  microseconds(2490),
    microseconds(3980), microseconds(6980), microseconds(12970),
};
// A chunk that spans two EEPROM pages waits for the first page's write cycle (5 ms),
// polling for it, and addresses the second page: 5.5 ms more in the simulation.
constexpr microseconds kEepromPageWrite(5500);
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
