#pragma once

#include "common/status.h"

#include <QList>
#include <QString>

#include <optional>

namespace piclink {

// What the PIC takes: its buffer sizes in characters and its delays in milliseconds.
inline const QList<int> kPicBuffers = {2, 4, 8, 16, 32, 64, 128};
inline const QList<int> kPicDelays = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 100};

// The start address typed in "Start Addr": a whole decimal number of digits, with an
// optional plus sign in front (blanks around it allowed). Empty boxes, letters, minus
// signs and fractions give nothing, so the PIC never receives an address the user did
// not type.
std::optional<int> parseStartAddress(const QString &text);

// Upper-case hex of the address, padded with "0" to four characters.
QString addressField(int address);

// Mode character of the header for a size index with the horizontal byte matrix.
QChar horizontalModeChar(int sizeIndex);

struct HeaderInput
{
    bool eepromLoad = false;
    bool horizontal = true;
    int sizeIndex = 0;
    int picBuffer = 32;
    int picDelay = 10;
    QString startAddress = QStringLiteral("0000");
};

struct HeaderResult
{
    QString paramHead; // the complete header, or the part built before the failure
    common::Status status;
};

// "*", mode, buffer (two hex digits at least), start address (four at least), "0" and
// the delay in hex. Hex letters upper case.
HeaderResult buildParamHead(const HeaderInput &in);

// The EEPROM display command without its closing space, lower case: "*5", columns,
// start address, rows. Horizontal: width / 8 columns and height rows; vertical: width
// columns and height / 8 rows.
common::Result<QString> displayCommand(bool horizontal, int lcdWidth, int lcdHeight,
                                       const QString &startAddress);

} // namespace piclink
