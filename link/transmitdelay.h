#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace piclink {

// The transmit delay the window sets on every change of EEPROM mode (and shows at
// start-up), and the command line takes when none is given: the pause before every
// wait text, long enough for the PIC to deal with the chunk before it. Loading the
// EEPROM needs far more, as the PIC writes each chunk to it first.
struct TransmitDelays
{
    std::chrono::milliseconds direct;     // straight to the LCD
    std::chrono::milliseconds eepromLoad; // into the I2C EEPROM
};
inline constexpr TransmitDelays kTransmitDelays{std::chrono::milliseconds(20),
                                                std::chrono::milliseconds(200)};

constexpr std::chrono::milliseconds defaultTransmitDelay(bool eepromLoad)
{
    return eepromLoad ? kTransmitDelays.eepromLoad : kTransmitDelays.direct;
}
// As the "Xmit Delay(ms)" box shows it: "20" or "200".
QString defaultTransmitDelayText(bool eepromLoad);

// The transmit delay typed in "Xmit Delay(ms)": a decimal number from 0 up (blanks
// around it allowed). Send to LCD rounds it down; Paste and Send rounds half to even.
// Empty, non-numeric, negative or absurdly large texts give nothing.
std::optional<int> delayRoundedDown(const QString &text);
std::optional<int> delayRoundedHalfEven(const QString &text);

} // namespace piclink
