/*
 * Reads the last used settings from QSettings, writes them back and removes them as a group. Each
 * value is optional: a stored value that is absent or fails its check is left unset on reading,
 * and an unset value is skipped on writing. Choices are stored as their text or name and looked up
 * in the current tables, so the stored form does not depend on an entry's position.
 */
#include "app/settings/lastsettings.h"

#include "app/settings/settingskeys.h"
#include "app/settings/storedvalues.h"
#include "common/characters.h"
#include "common/choicelist.h"
#include "common/lcdsizes.h"
#include "convert/byteconvert.h"
#include "link/picprotocol.h"
#include "link/serialport.h"
#include "link/transmitdelay.h"

#include <QSettings>

namespace {
// Reading and writing both use this list, so an index maps to the same label in either direction.
QStringList sizeLabels()
{
    return common::textsOf(common::kLcdSizes, &common::LcdGeometry::label);
}

// The texts are built from the baud rates, so a stored port setting counts only if it equals one
// of these.
QStringList portSettingsOffered()
{
    QStringList texts;
    for (const int baud : piclink::kBaudRates)
        texts << piclink::settingsText(baud);
    return texts;
}

// A size of "Other" as kept: "WxH", each side a whole number from 1 to kMaxFreeSide.
std::optional<QSize> otherSizeFrom(const std::optional<QString> &kept)
{
    // "100x32" splits into "100" and "32". A missing value gives no parts and "100x32x8" gives
    // three, and both are refused.
    const QStringList sides = kept ? kept->split(u'x') : QStringList();
    if (sides.size() != 2)
        return std::nullopt;
    const std::optional<int> width = common::decimalNumber(sides[0], 1, common::kMaxFreeSide);
    const std::optional<int> height = common::decimalNumber(sides[1], 1, common::kMaxFreeSide);
    if (!width || !height)
        return std::nullopt;
    return QSize(*width, *height);
}

// The longest base name of a file most file systems take.
constexpr qsizetype kMaxNameLength = 255;
} // namespace

LastSettings readLastSettings(const QSettings &s)
{
    LastSettings last;
    // The known labels are tried first and a free size only when none matches, so at most one of
    // sizeIndex and otherSize is set. Nine characters are enough for two four-digit sides, as in
    // "1024x1024".
    last.sizeIndex = stored::indexOf(s, keys::kLastLcdSize, sizeLabels());
    if (!last.sizeIndex)
        last.otherSize = otherSizeFrom(stored::text(s, keys::kLastLcdSize, 9));
    last.swapBits = stored::flag(s, keys::kLastSwapBits);
    // The name is stored, but callers get the direction of the matching entry.
    if (const std::optional<int> m =
            stored::choiceIndex(s, keys::kLastByteMatrix, convert::kMatrixChoices))
        last.horizontal = convert::kMatrixChoices[std::size_t(*m)].horizontal;
    last.header = stored::text(s, keys::kLastHeader);
    last.format = stored::text(s, keys::kLastFormat);
    last.delimiter = stored::text(s, keys::kLastDelimiter);
    last.footer = stored::text(s, keys::kLastFooter);
    last.pictureName = stored::text(s, keys::kLastPictureName, kMaxNameLength);
    last.waitChar = stored::text(s, keys::kLastWaitChar);
    last.picBuffer = stored::numberOf(s, keys::kLastPicBuffer, piclink::kPicBuffers);
    last.picDelay = stored::numberOf(s, keys::kLastPicDelay, piclink::kPicDelays);
    // A delay Send to LCD can use, as it would be typed.
    last.transmitDelay = stored::text(s, keys::kLastTransmitDelay, 32);
    // The typed text itself is kept, not the rounded number; it is dropped when no delay can be
    // made from it.
    if (last.transmitDelay && !piclink::delayRoundedDown(*last.transmitDelay))
        last.transmitDelay.reset();
    last.port = stored::number(s, keys::kLastPort, 1, 2);
    if (const std::optional<int> i =
            stored::indexOf(s, keys::kLastPortSettings, portSettingsOffered()))
        last.portSettings = portSettingsOffered()[*i];
    return last;
}

void keepLastSettings(QSettings &s, const LastSettings &last)
{
    // An unset value leaves whatever is already stored under its key; it does not remove it.
    auto keep = [&s](const char *key, const auto &value) {
        if (value)
            s.setValue(QLatin1String(key), *value);
    };
    // Both kinds of size share one key, and the free size wins if both are set. A width of 100 and
    // a height of 32 are written as "100x32", the form otherSizeFrom() splits again. With neither
    // set, the stored size stays.
    if (last.otherSize)
        s.setValue(
            QLatin1String(keys::kLastLcdSize),
            QStringLiteral("%1x%2").arg(last.otherSize->width()).arg(last.otherSize->height()));
    else if (last.sizeIndex)
        s.setValue(QLatin1String(keys::kLastLcdSize), sizeLabels().value(*last.sizeIndex));
    keep(keys::kLastSwapBits, last.swapBits);
    // The reverse of the lookup on reading: the entry with this direction supplies the name to
    // store.
    if (last.horizontal)
        s.setValue(
            QLatin1String(keys::kLastByteMatrix),
            QLatin1String(common::entryOf(convert::kMatrixChoices,
                                          &convert::MatrixChoice::horizontal, *last.horizontal)
                              .name));
    keep(keys::kLastHeader, last.header);
    keep(keys::kLastFormat, last.format);
    keep(keys::kLastDelimiter, last.delimiter);
    keep(keys::kLastFooter, last.footer);
    keep(keys::kLastPictureName, last.pictureName);
    keep(keys::kLastWaitChar, last.waitChar);
    keep(keys::kLastPicBuffer, last.picBuffer);
    keep(keys::kLastPicDelay, last.picDelay);
    keep(keys::kLastTransmitDelay, last.transmitDelay);
    keep(keys::kLastPort, last.port);
    keep(keys::kLastPortSettings, last.portSettings);
}

void forgetLastSettings(QSettings &s)
{
    // Given a group's name, QSettings::remove() deletes all the settings beneath it, so keys in
    // that group need no listing here.
    s.remove(QLatin1String(keys::kLastGroup));
}
