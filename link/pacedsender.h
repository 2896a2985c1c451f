#pragma once

#include "serialport.h"

#include <QString>

#include <optional>

namespace piclink {

// Longest text a send takes: its character count is a signed 16-bit number.
constexpr qsizetype kMaxSendLength = 32767;

// The transmit delay typed in "Xmit Delay(ms)": a decimal number from 0 up (blanks
// around it allowed). Send to LCD rounds it down; Paste and Send rounds half to even.
// Empty, non-numeric, negative or absurdly large texts give nothing.
std::optional<int> delayRoundedDown(const QString &text);
std::optional<int> delayRoundedHalfEven(const QString &text);

// What the sender asks of its caller while it runs.
class PaceControl
{
public:
    virtual ~PaceControl() = default;
    // The delay for the pause about to be made, or nothing when the delay text is bad.
    virtual std::optional<int> delayMs() = 0;
    // Sleeps for the delay; false when the user cancelled meanwhile.
    virtual bool pause(int ms) = 0;
    // Reports progress; false when the user cancelled.
    virtual bool progress(qsizetype sent, qsizetype total) = 0;
};

enum class SendEnd
{
    Completed,
    Cancelled,
    Failed
};

struct SendReport
{
    SendEnd end = SendEnd::Completed;
    qsizetype written = 0; // characters handed to the port
    QString error;
};

// Writes the text character by character under the pause rule: before a character
// equal to the whole wait string, everything written so far is drained to the line,
// then the sender sleeps for the delay. A wait string of any other length never
// pauses. Ends with everything drained to the line.
SendReport sendPaced(SerialPort &port, const QString &text, const QString &waitString,
                     PaceControl &control);

} // namespace piclink
