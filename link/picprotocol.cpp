/*
 * Builds the header and the display command as hex text for the PIC. Both take the start address
 * as typed in decimal, and fail with the same message when it can't be read.
 */
#include "link/picprotocol.h"

#include "common/characters.h"
#include "common/lcdsizes.h"

namespace piclink {

namespace {
QString hexUpper(int v)
{
    return QString::number(v, 16).toUpper();
}

// Hex with a leading "0" when the form is one character long.
QString twoDigits(int v)
{
    // Pads but never cuts: a value above 255 takes more than two digits.
    return hexUpper(v).rightJustified(2, u'0');
}

// Nine digits at most, as the box has always taken.
constexpr int kMaxStartAddress = 999'999'999;

QString addressError(const QString &text)
{
    return QStringLiteral("the Start Addr \"%1\" is not a whole decimal number").arg(text);
}
} // namespace

// Only one leading plus is dropped; the rest must be a number from 0 to kMaxStartAddress.
std::optional<int> parseStartAddress(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    return common::decimalNumber(t, 0, kMaxStartAddress);
}

QString addressField(int address)
{
    // 1000 gives "03E8"; 70000 gives the five digits "11170", so the field's width isn't fixed.
    return hexUpper(address).rightJustified(4, u'0');
}

QChar horizontalModeChar(int sizeIndex)
{
    return common::isLcdSizeIndex(sizeIndex)
               ? QChar(common::kLcdSizes[std::size_t(sizeIndex)].horizontalMode)
               : QChar(u'0');
}

// Vertical, buffer 32, address "1000" and delay 10 give "*02003E80A". An EEPROM load has mode "1"
// whatever the matrix and size.
HeaderResult buildParamHead(const HeaderInput &in)
{
    HeaderResult r;
    if (in.eepromLoad)
        r.paramHead += u'1';
    else
        r.paramHead += in.horizontal ? horizontalModeChar(in.sizeIndex) : QChar(u'0');
    r.paramHead += twoDigits(in.picBuffer);
    const std::optional<int> address = parseStartAddress(in.startAddress);
    if (!address) {
        // The "*" is prepended last, so a failed result holds just the mode and buffer, without
        // it.
        r.status = common::Status::failure(addressError(in.startAddress));
        return r;
    }
    r.paramHead += addressField(*address);
    r.paramHead += u'0' + hexUpper(in.picDelay);
    r.paramHead.prepend(u'*');
    return r;
}

common::Result<QString> displayCommand(bool horizontal, int lcdWidth, int lcdHeight,
                                       const QString &startAddress)
{
    // The command counts whole bytes of a row and whole pages: the PIC's own sizes only.
    if (!common::isPicSize(lcdWidth, lcdHeight))
        return common::Status::failure(
            QStringLiteral("the PIC shows the seven LCD sizes only, not %1x%2")
                .arg(lcdWidth)
                .arg(lcdHeight));
    // For 128x64 at address 1000, horizontal gives 16 columns and 64 rows, "*51003e840"; vertical
    // gives 128 and 8, "*58003e808".
    const int columns = horizontal ? lcdWidth / 8 : lcdWidth;
    const int rows = horizontal ? lcdHeight : lcdHeight / 8;
    const std::optional<int> address = parseStartAddress(startAddress);
    if (!address)
        return common::Status::failure(addressError(startAddress));
    const QString command =
        QStringLiteral("*5") + twoDigits(columns) + addressField(*address) + twoDigits(rows);
    return command.toLower();
}

} // namespace piclink
