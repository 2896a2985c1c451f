#pragma once

#include "common/status.h"
#include "picture/picturefit.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace picture {

// The one set of limits for every picture the program decodes: Load, Import (file, drop,
// clipboard) and tavrel-convert. Larger pictures are refused before they are decoded
// (when the format tells its size in its header) or right after.
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = 64'000'000;
// Larger files are refused before they are read: the largest picture within the limits,
// stored uncompressed at 32 bits a pixel, still fits.
constexpr qint64 kMaxPictureFileBytes = 256 * 1024 * 1024;

// A JPEG that is shrunk is decoded whole and shrunk in light as its rows come
// (decodeJpegShrunk()). One of a kind that reader leaves to the image plugin (CMYK, a
// colour profile other than sRGB) is decoded whole up to this many pixels (a 4K
// screenshot, 3840 x 2160) and halved in light; a larger one, a photo as a rule, whose
// 2 x 2 pixels hold little contrast, is decoded at half its size by the plugin, for speed
// (which averages gamma-encoded values: a one-pixel checker would come out a fifth white).
constexpr qint64 kMaxWholeJpegPixels = 8'300'000;

// The first bytes of a picture file, enough for every plugin to tell its format. A file no
// larger is read whole and decoded from memory; a larger one is decoded from the open file.
constexpr qint64 kPictureStartBytes = 64 * 1024;

// A decoded picture, or a short description of why there is none: the picture's name,
// a colon and the reason (the window puts "Error: " in front). Exactly one of the two is
// set.
struct DecodedPicture
{
    QImage image;
    common::Status status;
    int frameCount = 1; // an animation's frames; the picture is the first
    // What was left out of the picture to read it safely (the external links of an SVG,
    // see guardSvg()), one line each, for a reader who asks how the picture was read.
    QStringList notes = {};
};

// Decodes a picture file of any format Qt's image plugins read (PNG, JPEG, BMP, GIF,
// PBM/PGM/PPM, and SVG, WebP, TIFF where their plugins are installed); the format is
// taken from the content, not the file name. A photo's orientation tag is applied; of an
// animation (a GIF of several frames) the first frame is taken. A PNG whose gAMA chunk is
// 1/2.2 with no sRGB or iCCP chunk is taken as sRGB (see pngGammaMeansSrgb()).
//
// Refused with an error: no path, a folder, a pipe or device (which could block or never
// end), an unreadable, empty or too large file (readPictureFile()), data that is no
// picture, a picture that is cut short (truncationFault()) or does not decode, one larger
// than kMaxPictureSide a side or kMaxPicturePixels in all, an SVG past the bounds of
// guardSvg() or one whose drawing would take too long (SvgDrawing::draw()). An SVG is
// drawn only as guardSvg() cleans it: it never opens another file.
//
// The window's Load decodes with Fit::Original: the picture as the file holds it.
//
// A JPEG is shrunk when half its size is still at least the size the placement needs
// (fittedSize() of the picture turned by its tag and by the placement): by the largest
// power of two that leaves that size, in light, as it is decoded (see
// kMaxWholeJpegPixels). An SVG is rendered at the size needed, also when it is larger
// than its own; every other picture, and every picture for Fit::Original, is decoded
// whole. The rest of the scaling is prepareGrey()'s, in linear light. The result is meant for
// prepareGrey() with the same lcd, fit and orientation; decode again for another, or
// decode with Fit::Original to get the full-size picture that suits every placement.
DecodedPicture decodePicture(const QString &path, QSize lcd, const Placement &placement);

// The same for a picture's bytes, e.g. from a drop or the clipboard's raw data.
DecodedPicture decodePictureData(const QByteArray &data, QSize lcd, const Placement &placement);

// A picture file open for decoding, checked as decodePicture() checks it before decoding.
struct PictureFile
{
    std::shared_ptr<QFile> file; // open for reading, at its start
    QByteArray start;            // the first kPictureStartBytes, all of the file when `whole`
    bool whole = false;
    QString name; // the file as the error texts name it
    QString path; // the file's name, for the decoder that opens it again
};

// Opens a picture file and reads its first bytes; refused as decodePicture() refuses it
// before decoding, the errors naming the file as `path` does.
common::Result<PictureFile> openPictureFile(const QString &path);

// decodePicture() for a file that openPictureFile() opened. A large file is decoded from
// the open file and never copied into memory whole: its structure is checked (see
// truncationFault()) by reading it a part at a time, an SVG larger than its bound
// (kMaxSvgBytes) is refused by its size, and a JPEG found whole is decoded from the file
// mapped (faster; only the file's pages). The same picture comes out as from its bytes.
DecodedPicture decodePictureFile(const PictureFile &picture, QSize lcd, const Placement &placement);

// Tells that the calling thread's decodePictureFile() after its next one will be of this
// picture, so that it is decoded while the thread works on the one before (see
// decodeNextInChild()).
void decodePictureFileNext(const PictureFile &picture, QSize lcd, const Placement &placement);

// The whole file in one buffer, refused as decodePicture() refuses it before decoding
// (and a large file whose first bytes are no picture before it is read); the errors name
// the file as `path` does.
common::Result<QByteArray> readPictureFile(const QString &path);

// The same as decodePicture() for the bytes of a picture file that the caller has read
// (readPictureFile()), named `name` in the error texts.
DecodedPicture decodeNamedPictureData(const QByteArray &data, const QString &name, QSize lcd,
                                      const Placement &placement);

// For a picture already decoded (the clipboard's image): the same size limits, and a
// null image is refused.
DecodedPicture checkPicture(const QImage &image);

// Whether a picture whose file starts with these bytes decodes the same for every
// placement, so that one decode serves every fit and turn: true for every format but a
// JPEG (halved towards the size the placement needs) and an SVG (drawn at that size), and
// false for a format the first bytes do not tell. With Fit::Original every picture
// decodes whole, the same for every turn and flip; for the other fits, placements of the
// same fit whose turns keep or swap the sides alike need the same size.
bool decodesAlikeForEveryPlacement(const QByteArray &start);

} // namespace picture
