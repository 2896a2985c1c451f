#include "picture/pictureimport.h"

#include "picture/greypicture.h"
#include "picture/picturedecode.h"

namespace picture {

namespace {

QString lcdFault(QSize lcd)
{
    if (lcd.isEmpty())
        return QStringLiteral("the LCD size %1 x %2 is not usable")
            .arg(lcd.width())
            .arg(lcd.height());
    return {};
}

ImportResult oneBitOf(const DecodedPicture &decoded, QSize lcd, const ImportOptions &options)
{
    ImportResult result;
    result.notes = decoded.notes;
    if (!decoded.error.isEmpty()) {
        result.error = decoded.error;
        return result;
    }
    const GreyPicture grey = prepareGrey(decoded.image, lcd, options.fit);
    OneBitOptions oneBit = options.oneBit;
    if (options.autoThreshold)
        oneBit.threshold = otsuThreshold(grey);
    result.threshold = oneBit.threshold;
    result.image = toOneBit(grey, oneBit);
    return result;
}

} // namespace

ImportResult importPicture(const QString &path, QSize lcd, const ImportOptions &options)
{
    if (const QString fault = lcdFault(lcd); !fault.isEmpty())
        return {{}, options.oneBit.threshold, fault, {}};
    return oneBitOf(decodePicture(path, lcd, options.fit), lcd, options);
}

ImportResult importPictureData(const QByteArray &data, const QString &name, QSize lcd,
                               const ImportOptions &options)
{
    if (const QString fault = lcdFault(lcd); !fault.isEmpty())
        return {{}, options.oneBit.threshold, fault, {}};
    return oneBitOf(decodeNamedPictureData(data, name, lcd, options.fit), lcd, options);
}

ImportResult importImage(const QImage &image, QSize lcd, const ImportOptions &options)
{
    if (const QString fault = lcdFault(lcd); !fault.isEmpty())
        return {{}, options.oneBit.threshold, fault, {}};
    return oneBitOf(checkPicture(image), lcd, options);
}

} // namespace picture
