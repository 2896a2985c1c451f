#pragma once

#include <QString>

#include <optional>

namespace piclink {

// The transmit delay typed in "Xmit Delay(ms)": a decimal number from 0 up (blanks
// around it allowed). Send to LCD rounds it down; Paste and Send rounds half to even.
// Empty, non-numeric, negative or absurdly large texts give nothing.
std::optional<int> delayRoundedDown(const QString &text);
std::optional<int> delayRoundedHalfEven(const QString &text);

} // namespace piclink
