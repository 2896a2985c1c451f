#pragma once

#include "common/status.h"

#include "picture/onebit.h"
#include "picture/picturedecode.h"
#include "picture/picturefit.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace picture {

struct ImportOptions
{
    Fit fit = Fit::Inside;
    // The automatic threshold: autoThreshold() of the grey picture, its light adjusted by
    // oneBit.light, for a hard threshold
    // (Dither::None), the neutral 128 for a dither, which keeps the tones as they are.
    bool autoThreshold = false;
    OneBitOptions oneBit; // its threshold is used when autoThreshold is false
    Orientation orientation{};
    QPointF cropAt{0.5, 0.5}; // see Placement::cropAt

    Placement placement() const;
};

// The threshold the one-bit step uses for the grey picture (see ImportOptions).
int thresholdFor(const GreyPicture &grey, const ImportOptions &options);

// A one-bit LCD picture (see toOneBit()) and the threshold it was made with, or a short
// error text (the caller puts "Error: " in front) and a null image.
struct ImportResult
{
    QImage image;
    int threshold = 128;
    common::Status status;
    int frameCount = 1;     // the file's frames (an animation); the picture is of the first
    QStringList notes = {}; // see DecodedPicture
};

// Decode, fit, grey and one-bit in one call, for a picture file (see decodePicture()).
// An LCD size that is empty is refused.
ImportResult importPicture(const QString &path, QSize lcd, const ImportOptions &options);

// The same for the bytes of a picture file that the caller has read, named `name` in
// the error texts (see decodeNamedPictureData()).
ImportResult importPictureData(const QByteArray &data, const QString &name, QSize lcd,
                               const ImportOptions &options);

// The same for a file that openPictureFile() opened (see decodePictureFile()).
ImportResult importPictureFile(const PictureFile &file, QSize lcd, const ImportOptions &options);

// The same for a picture already decoded, e.g. the clipboard's (see checkPicture()).
ImportResult importImage(const QImage &image, QSize lcd, const ImportOptions &options);

} // namespace picture
