#include "pictureconvert.h"

#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "convert/byteconvert.h"
#include "convert/reformat.h"

#include <QFile>
#include <QFileInfo>

namespace cli {

namespace {

// Larger files are no picture for an LCD, and are not read into memory.
constexpr qint64 kMaxPictureFileBytes = 256 * 1024 * 1024;

struct FileBytes
{
    QByteArray data;
    QString error;
};

// The whole file, read rather than mapped (see picture::decodeNamedPictureData()).
FileBytes readPictureFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.isDir())
        return {{}, QStringLiteral("%1 is a folder, not a picture file").arg(name)};
    if (info.exists() && !info.isFile()) // a pipe or a device would block or never end
        return {{}, QStringLiteral("%1 is not a regular file").arg(name)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("cannot open %1: %2").arg(name, file.errorString())};
    if (file.size() > kMaxPictureFileBytes)
        return {{},
                QStringLiteral("%1 is too large for a picture file (%2 MB)")
                    .arg(name)
                    .arg(file.size() / (1024 * 1024))};
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("cannot read %1: %2").arg(name, file.errorString())};
    return {data, {}};
}

struct ByteTexts
{
    QString body;
    int count = 0;
    QString error;
};

// Load: the file's picture on the canvas for vertical bytes, its raw rows for
// horizontal ones, with "Load inverted" ticked.
ByteTexts bytesAsLoaded(const QString &path, int w, int h, bool horizontal,
                        const convert::OutputFormat &fmt)
{
    const canvas::DecodedPicture decoded = canvas::decodePictureFile(path);
    if (!decoded.error.isEmpty())
        return {{}, 0, decoded.error};
    convert::ConvertResult r;
    if (horizontal) {
        const canvas::RawRows raw = canvas::readRawRows(path, w, h, true);
        if (!raw.error.isEmpty())
            return {{}, 0, raw.error};
        QList<QStringList> table(h, QStringList(w / 8));
        canvas::storePixelRows(table, raw.rows);
        r = convert::horizontalBytes(table, w, h, fmt);
    } else {
        convert::ByteMatrix matrix;
        r = convert::verticalBytes(decoded.image.convertToFormat(QImage::Format_RGB32), w, h, fmt,
                                   matrix);
    }
    return {r.body, horizontal ? w / 8 * h : w * (h / 8), r.error};
}

// Import: the picture fitted to the LCD and made one-bit; its rows as Save and Load
// would store them for horizontal bytes, the picture itself for vertical ones.
ByteTexts bytesOfImport(const QImage &picture, int w, int h, bool horizontal,
                        const convert::OutputFormat &fmt)
{
    convert::ConvertResult r;
    if (horizontal) {
        QList<QStringList> table(h, QStringList(w / 8));
        canvas::storePixelRows(table, canvas::rowsOfPicture(picture, w, h, true));
        r = convert::horizontalBytes(table, w, h, fmt);
    } else {
        convert::ByteMatrix matrix;
        r = convert::verticalBytes(picture, w, h, fmt, matrix);
    }
    return {r.body, horizontal ? w / 8 * h : w * (h / 8), r.error};
}

QString fitName(picture::Fit fit)
{
    switch (fit) {
    case picture::Fit::Inside:
        return QStringLiteral("fit");
    case picture::Fit::FillCrop:
        return QStringLiteral("fill");
    case picture::Fit::Stretch:
        return QStringLiteral("stretch");
    case picture::Fit::Original:
        return QStringLiteral("none");
    }
    return {};
}

QString ditherName(picture::Dither dither)
{
    switch (dither) {
    case picture::Dither::None:
        return QStringLiteral("none");
    case picture::Dither::FloydSteinberg:
        return QStringLiteral("floyd-steinberg");
    case picture::Dither::Atkinson:
        return QStringLiteral("atkinson");
    case picture::Dither::Bayer4:
        return QStringLiteral("bayer4");
    case picture::Dither::Bayer8:
        return QStringLiteral("bayer8");
    }
    return {};
}

} // namespace

bool isLcdBitmap(const QByteArray &head, int lcdWidth, int lcdHeight)
{
    // Exactly the files the window loads without a warning while "Load inverted" is
    // ticked: their horizontal bytes have a 1 bit for every black pixel.
    const canvas::BitmapKind kind = canvas::examineBitmap(head, lcdWidth, lcdHeight);
    return kind.oneBitOfSize && !kind.oneIsBlack;
}

ConvertedPicture convertPicture(const QString &path, const ConvertSettings &s)
{
    ConvertedPicture out;
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(s.sizeIndex)];
    const int w = size.width;
    const int h = size.height;
    SourceForm form = s.form;
    if (s.headerFromName)
        form.texts.header = cArrayHeader(QFileInfo(path).completeBaseName());
    const convert::OutputFormat &fmt = form.texts;

    const FileBytes file = readPictureFile(path);
    if (!file.error.isEmpty()) {
        out.error = file.error;
        return out;
    }
    ByteTexts bytes;
    if (!s.importAlways && isLcdBitmap(file.data, w, h)) {
        out.road = QStringLiteral("a one-bit BMP of the LCD size, read as Load reads it");
        bytes = bytesAsLoaded(path, w, h, s.horizontal, fmt);
    } else {
        const picture::ImportResult imported = picture::importPictureData(
            file.data, QFileInfo(path).fileName(), QSize(w, h), s.import);
        if (!imported.error.isEmpty()) {
            out.error = imported.error;
            return out;
        }
        out.road = QStringLiteral("imported: fit %1, threshold %2%3, dither %4%5")
                       .arg(fitName(s.import.fit))
                       .arg(imported.threshold)
                       .arg(s.import.autoThreshold ? QStringLiteral(" (auto)") : QString())
                       .arg(ditherName(s.import.oneBit.dither))
                       .arg(s.import.oneBit.invert ? QStringLiteral(", inverted") : QString());
        bytes = bytesOfImport(imported.image, w, h, s.horizontal, fmt);
    }
    if (!bytes.error.isEmpty()) {
        out.error = bytes.error;
        return out;
    }
    if (s.pic) {
        const QString finished = convert::finishOutput(bytes.body, fmt);
        out.text =
            convert::reformatForSend(finished, s.picBuffer, s.waitText, s.paramHead).sendText;
    } else {
        out.text = sourceText(bytes.body, bytes.count, form);
    }
    return out;
}

} // namespace cli
