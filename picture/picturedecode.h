#pragma once

#include "picture/picturefit.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace picture {

// Limits for any picture brought in: larger ones are refused before they are decoded
// (when the format tells its size in its header) or right after.
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = 64'000'000;

// A decoded picture, or a short description of why there is none (the caller puts
// "Error: " in front). Exactly one of the two is set.
struct DecodedPicture
{
    QImage image;
    QString error;
};

// Decodes a picture file of any format Qt's image plugins read (PNG, JPEG, BMP, GIF,
// PBM/PGM/PPM, and SVG, WebP, TIFF where their plugins are installed); the format is
// taken from the content, not the file name. A photo's orientation tag is applied.
//
// Refused with an error: no path, a folder, an unreadable or empty file, data that is no picture,
// a picture that is cut short or does not decode, one larger than kMaxPictureSide a side
// or kMaxPicturePixels in all.
//
// To be fast on large photos the picture is decoded near fittedSize(its size, lcd, fit)
// where the format can decode scaled (JPEG; PNG scales after decoding): never smaller
// than that, never larger than the picture, and not scaled at all for Fit::Original. An
// SVG is rendered at that size, also when it is larger than its own. The result is meant
// for prepareGrey() with the same lcd and fit; decode again for another fit, or decode
// with Fit::Original to get the full-size picture that suits every fit.
DecodedPicture decodePicture(const QString &path, QSize lcd, Fit fit);

// The same for a picture's bytes, e.g. from a drop or the clipboard's raw data.
DecodedPicture decodePictureData(const QByteArray &data, QSize lcd, Fit fit);

// The same for the bytes of a picture file that the caller has read, named `name` in
// the error texts. For many files on several threads at once: decodePicture() maps
// each file, and mapping and unmapping make the threads of a process wait on each
// other.
DecodedPicture decodeNamedPictureData(const QByteArray &data, const QString &name, QSize lcd,
                                      Fit fit);

// For a picture already decoded (the clipboard's image): the same size limits, and a
// null image is refused.
DecodedPicture checkPicture(const QImage &image);

} // namespace picture
