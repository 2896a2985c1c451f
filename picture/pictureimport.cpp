/*
 * Turns a picture given as a path, bytes, an open file or a decoded image into a one-bit LCD
 * picture. Each entry point refuses an empty LCD size before it decodes or checks anything, then
 * hands a DecodedPicture to oneBitOf(), which fits it, greys it and picks the threshold. The
 * decoder and prepareGrey() must get the same placement, since a JPEG or SVG may come out already
 * sized for it.
 */
#include "picture/pictureimport.h"

#include "picture/decodechild.h"
#include "picture/greypicture.h"
#include "picture/picturedecode.h"

#include <QFileInfo>

#include <new>

namespace picture {

namespace {

// An LCD is empty when either side is zero or negative, so 0 x 64 is refused, and so is a default
// QSize (-1 x -1).
QString lcdFault(QSize lcd)
{
    if (lcd.isEmpty())
        return QStringLiteral("the LCD size %1 x %2 is not usable")
            .arg(lcd.width())
            .arg(lcd.height());
    return {};
}

// `name`: the picture as an error text names it.
ImportResult oneBitOf(const DecodedPicture &decoded, QSize lcd, const ImportOptions &options,
                      const QString &name)
{
    ImportResult result;
    // Copied before the status is looked at, so that a refused picture still carries its notes.
    result.notes = decoded.notes;
    if (!decoded.status.ok()) {
        result.status = decoded.status;
        return result;
    }
    try {
        const GreyPicture grey = prepareGrey(decoded.image, lcd, options.placement());
        OneBitOptions oneBit = options.oneBit;
        oneBit.threshold = thresholdFor(grey, options);
        result.threshold = oneBit.threshold;
        result.frameCount = decoded.frameCount;
        result.image = toOneBit(grey, oneBit);
    } catch (const std::bad_alloc &) {
        // Fitting a large picture needs room of its own beside the decoded pixels.
        result.image = QImage();
        // When toOneBit() is what ran out of memory, the threshold and frame count are already
        // set; the status and the null image mark the failure.
        result.status = common::Status::failure(
            QStringLiteral("%1: %2").arg(name, QLatin1String(kOutOfMemory)));
    }
    return result;
}

} // namespace

Placement ImportOptions::placement() const
{
    Placement p(fit);
    p.orientation = orientation;
    p.cropAt = cropAt;
    return p;
}

int thresholdFor(const GreyPicture &grey, const ImportOptions &options)
{
    if (!options.autoThreshold)
        return options.oneBit.threshold;
    if (options.oneBit.dither != Dither::None)
        return 128;
    // Only the measured copy has its light adjusted: the grey picture stays as it is, and
    // toOneBit() gets it with the light still in its options.
    return autoThreshold(adjusted(grey, options.oneBit.light));
}

ImportResult importPicture(const QString &path, QSize lcd, const ImportOptions &options)
{
    if (const QString fault = lcdFault(lcd); !fault.isEmpty())
        return {{}, options.oneBit.threshold, common::Status::failure(fault)};
    // Only the last part of the path names the picture in the out-of-memory text: "b.png" for
    // "a/b.png".
    return oneBitOf(decodePicture(path, lcd, options.placement()), lcd, options,
                    QFileInfo(path).fileName());
}

ImportResult importPictureData(const QByteArray &data, const QString &name, QSize lcd,
                               const ImportOptions &options)
{
    if (const QString fault = lcdFault(lcd); !fault.isEmpty())
        return {{}, options.oneBit.threshold, common::Status::failure(fault)};
    return oneBitOf(decodeNamedPictureData(data, name, lcd, options.placement()), lcd, options,
                    name);
}

ImportResult importPictureFile(const PictureFile &file, QSize lcd, const ImportOptions &options)
{
    if (const QString fault = lcdFault(lcd); !fault.isEmpty())
        return {{}, options.oneBit.threshold, common::Status::failure(fault)};
    return oneBitOf(decodePictureFile(file, lcd, options.placement()), lcd, options, file.name);
}

ImportResult importImage(const QImage &image, QSize lcd, const ImportOptions &options)
{
    if (const QString fault = lcdFault(lcd); !fault.isEmpty())
        return {{}, options.oneBit.threshold, common::Status::failure(fault)};
    return oneBitOf(checkPicture(image), lcd, options, QStringLiteral("the picture"));
}

} // namespace picture
