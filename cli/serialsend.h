#pragma once

#include "options.h"

#include <QString>

namespace cli {

// Sends one picture's prepared PIC text to the device as the window's Send to LCD
// does: every character, the line drained and the transmit delay waited before every
// wait text, then the closing space. Ctrl+C (or SIGTERM) stops once the run on its way
// has left the line; a second one stops at once. The exit status.
int sendPicText(const LineOptions &line, const QString &text, const QString &waitText,
                bool verbose);

// Sends the EEPROM display command, without pauses, then the closing space.
int sendDisplayCommand(const LineOptions &line, const QString &command, bool verbose);

} // namespace cli
