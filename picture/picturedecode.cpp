#include "picture/picturedecode.h"

#include "common/filenames.h"
#include "picture/decodechild.h"
#include "picture/jpegshrink.h"
#include "picture/lightpicture.h"
#include "picture/pictureformat.h"

#include "picture/pnggamma.h"
#include "picture/svgdraw.h"
#include "picture/svgguard.h"
#include "picture/tiffpages.h"
#include "picture/truncatedfile.h"
#include "picture/windowedfile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <memory>
#include <optional>

namespace picture {

namespace {

// Bytes the decoder may allocate for one picture: the largest picture at 8 bytes a pixel
// (16-bit formats).
constexpr int kAllocationLimitMegabytes = int(kMaxPicturePixels * 8 / (1024 * 1024)) + 1;

bool tooLarge(QSize size)
{
    return size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
           qint64(size.width()) * size.height() > kMaxPicturePixels;
}

QString tooLargeText(const QString &what, QSize size)
{
    return QStringLiteral("%1: too large (%2 x %3 pixels; at most %4 a side and %5 megapixels)")
        .arg(what)
        .arg(size.width())
        .arg(size.height())
        .arg(kMaxPictureSide)
        .arg(kMaxPicturePixels / 1'000'000);
}

// Asks the reader to decode smaller where that saves work and costs no quality. The rest
// of the shrink is done in linear light (fitLight()), which the decoders do not do: they
// average gamma-encoded values, which darkens fine detail. A JPEG is shrunk when half its
// size is still at least the size the placement needs: decoded whole and shrunk in light
// as its rows come (decodeJpegShrunk()), by the largest power of two that still leaves
// that size, so the picture handed on (from the decoder's process, to the fit) is small.
// An SVG is drawn at the size it is shown. Every other picture is decoded whole. Gives the
// size the placement needs of the picture as the reader turns it, or an empty size when
// the picture is not to be shrunk.
QSize requestScaledSize(QImageReader &reader, QSize declared, QSize lcd, const Placement &placement)
{
    if (placement.fit == Fit::Original || lcd.isEmpty() || declared.isEmpty() ||
        !reader.supportsOption(QImageIOHandler::ScaledSize))
        return {};
    // The scaled size applies to the stored picture, before the orientation tag turns it
    // and before the placement's own turn.
    const bool tagTurns = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = tagTurns ? declared.transposed() : declared;
    // The fitted size turned back (a turn swaps the sides either way).
    const QSize neededUpright =
        orientedSize(fittedSize(orientedSize(upright, placement.orientation), lcd, placement.fit),
                     placement.orientation);
    const QSize needed = tagTurns ? neededUpright.transposed() : neededUpright;
    if (isVectorFormat(reader.format())) {
        reader.setScaledSize(needed);
        return {};
    }
    const QSize half((declared.width() + 1) / 2, (declared.height() + 1) / 2);
    if (reader.format() != "jpeg" || half.width() < needed.width() ||
        half.height() < needed.height())
        return {};
    // The reader turns the picture by its tag (setAutoTransform()).
    return neededUpright;
}

// The largest power of two (at most kMaxJpegShrink) that shrinks `size`, its sides
// rounded up, to no less than `needed`.
int shrinkFactor(QSize size, QSize needed)
{
    int factor = 1;
    const auto fits = [&](int f) {
        return (size.width() + f - 1) / f >= needed.width() &&
               (size.height() + f - 1) / f >= needed.height();
    };
    while (factor < kMaxJpegShrink && fits(2 * factor))
        factor *= 2;
    return factor;
}

// The picture turned by its orientation tag, as the reader turns what it decodes.
QImage turnedByTag(const QImage &image, QImageIOHandler::Transformations tag)
{
    QImage turned = image.mirrored(tag & QImageIOHandler::TransformationMirror,
                                   tag & QImageIOHandler::TransformationFlip);
    if (tag & QImageIOHandler::TransformationRotate90)
        turned = turned.transformed(QTransform().rotate(90));
    turned.setColorSpace(image.colorSpace());
    return turned;
}

// A JPEG's bytes for decodeJpegShrunk(): those in memory, or the file's, read. The file
// is read, not mapped: a file cut short while it is read then gives fewer bytes, which
// the decoder says, instead of a bus error.
class JpegBytes
{
public:
    JpegBytes(const QByteArray &bytes, QFile *file)
        : m_bytes(!bytes.isEmpty() || !file ? bytes : wholeFile(*file))
    {
    }

    // Null when there are none: the image plugin then takes the picture.
    const uchar *data() const
    {
        return m_bytes.isEmpty() ? nullptr : reinterpret_cast<const uchar *>(m_bytes.constData());
    }
    qsizetype size() const { return m_bytes.size(); }

private:
    // The whole file, leaving it where its reader had got to.
    static QByteArray wholeFile(QFile &file)
    {
        const qint64 at = file.pos();
        QByteArray all;
        if (file.seek(0))
            all = file.readAll();
        file.seek(at);
        return all;
    }

    QByteArray m_bytes;
};

// Halves the picture in light as long as half of it is still `needed`; a decoder's own
// half is halved only from then on.
QImage halvedWhileLarger(QImage image, QSize needed)
{
    const auto halfFits = [&] {
        return (image.width() + 1) / 2 >= needed.width() &&
               (image.height() + 1) / 2 >= needed.height();
    };
    while (!needed.isEmpty() && halfFits()) {
        QImage half = halvedInLight(image);
        if (half.size() == image.size())
            break; // a side of one pixel, or no memory for the half
        image = std::move(half);
    }
    return image;
}

// Whether a plugin takes these first bytes of a file for a picture.
bool isPictureStart(const QByteArray &head)
{
    QBuffer buffer;
    buffer.setData(head);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = formatByContent(head);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    return reader.canRead();
}

// A seekable device that holds a picture file from its start. `start` is the file's first
// bytes, all of them when `whole`: then the picture is decoded from memory. Otherwise
// it is decoded from the device, which is read a part at a time and never held whole
// (only an SVG is read whole, as its guard needs it, and only within its bound).
// `what` names the picture in error texts: a file name or "the picture data".
DecodedPicture decodeFrom(QIODevice &device, const QByteArray &start, bool whole,
                          const QString &what, QSize lcd, const Placement &placement,
                          QFile *file = nullptr)
{
    if (start.isEmpty())
        return {{}, common::Status::failure(QStringLiteral("%1: the file is empty").arg(what))};
    // What the walks over the file's structure read: the bytes in memory, or the device.
    QByteArray bytes = whole ? start : QByteArray();
    bool inMemory = whole;
    const QByteArray format = formatByContent(start);
    QBuffer guarded; // the guarded SVG, which the reader reads instead of the file
    QImageReader reader(&device, format);
    // A format told by the first bytes is tried first; any other is found by content
    // (and a wrong guess falls back to that too). The told format is tried with its own
    // reader alone: asking every plugin whether it reads it loads them all and their
    // libraries, which takes a new decoder 3 ms, far longer than a small picture takes
    // to decode. Only a picture that reader cannot read is put to every plugin.
    reader.setDecideFormatFromContent(format.isEmpty());
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMegabytes);
    if (!format.isEmpty() && !reader.canRead()) {
        const qint64 at = device.pos();
        reader.setDevice(nullptr);
        reader.setAutoDetectImageFormat(true);
        if (device.seek(at))
            reader.setDevice(&device);
    }
    if (!reader.canRead())
        return {{},
                common::Status::failure(
                    QStringLiteral("%1: not a picture in a format this program reads").arg(what))};
    // An SVG may name other files and devices, and may take more memory and time to draw
    // than any picture: it reaches the renderer only through the guard, also when a
    // plugin rather than formatByContent() took it for one.
    QStringList notes;
    std::optional<SvgDrawing> svg; // an SVG is parsed once, and drawn within its bounds
    if (isVectorFormat(reader.format())) {
        reader.setDevice(nullptr);
        if (!inMemory) {
            // An SVG larger than its bound is refused by its size, without reading it; an
            // svgz's bound is that of its inflated document, which the guard finds.
            if (!isGzip(start) && device.size() > kMaxSvgBytes)
                return {{},
                        common::Status::failure(QStringLiteral("%1: the SVG is larger than %2 MB")
                                                    .arg(what)
                                                    .arg(kMaxSvgBytes / (1024 * 1024)))};
            if (!device.seek(0))
                return {{},
                        common::Status::failure(
                            QStringLiteral("%1: %2").arg(what, device.errorString()))};
            bytes = device.readAll();
        }
        GuardedSvg guardedSvg = guardSvg(bytes);
        if (!guardedSvg.status.ok())
            return {{},
                    common::Status::failure(
                        QStringLiteral("%1: %2").arg(what, guardedSvg.status.error()))};
        notes = guardedSvg.dropped;
        for (QString &note : notes)
            note.prepend(QStringLiteral("dropped "));
        bytes = guardedSvg.document;
        inMemory = true;
        guarded.setData(bytes);
        guarded.open(QIODevice::ReadOnly);
        reader.setDecideFormatFromContent(false);
        reader.setFormat("svg");
        reader.setDevice(&guarded);
        if (!reader.canRead())
            return {
                {},
                common::Status::failure(
                    QStringLiteral("%1: not a picture in a format this program reads").arg(what))};
        svg.emplace(bytes);
        if (!svg->isValid())
            return {{},
                    common::Status::failure(
                        QStringLiteral("%1: cannot decode the picture: not a valid SVG picture")
                            .arg(what))};
    }
    const QSize declared = svg ? svg->size() : reader.size();
    if (declared.isValid() && tooLarge(declared))
        return {{}, common::Status::failure(tooLargeText(what, declared))};
    const QString fault = inMemory ? truncationFault(bytes) : truncationFault(device);
    if (!fault.isEmpty())
        return {{},
                common::Status::failure(
                    QStringLiteral("%1: cut short or damaged: %2").arg(what, fault))};
    const QSize halvedTo = requestScaledSize(reader, declared, lcd, placement);
    // An animation gives its first frame; how many there are is told. The TIFF handler
    // counts its pages by opening the file anew where the device stands, which after
    // size() is no TIFF header: libtiff complains and the count fails. A TIFF's pages are
    // counted by its directories instead.
    const int frames = reader.format() != "tiff"
                           ? std::max(1, reader.imageCount())
                           : (inMemory ? tiffPageCount(bytes) : tiffPageCount(device));
    QImage image;
    if (svg) {
        const common::Result<QImage> drawn = svg->draw(reader.scaledSize());
        if (!drawn.ok())
            return {{},
                    common::Status::failure(
                        QStringLiteral("%1: %2").arg(what, drawn.status().error()))};
        image = drawn.value();
    } else if (!halvedTo.isEmpty()) {
        // A JPEG to be shrunk: in light as it is decoded, if this reader takes it.
        const JpegBytes jpeg(inMemory ? bytes : QByteArray(), inMemory ? nullptr : file);
        const QImageIOHandler::Transformations tag = reader.transformation();
        const QSize needed =
            tag & QImageIOHandler::TransformationRotate90 ? halvedTo.transposed() : halvedTo;
        const ShrunkJpeg shrunk =
            jpeg.data() ? decodeJpegShrunk(jpeg.data(), jpeg.size(), shrinkFactor(declared, needed))
                        : ShrunkJpeg();
        if (shrunk.outcome == ShrunkJpeg::Outcome::Failed)
            return {
                {},
                common::Status::failure(
                    QStringLiteral("%1: cannot decode the picture: %2").arg(what, shrunk.error))};
        if (shrunk.outcome == ShrunkJpeg::Outcome::Shrunk) {
            image = turnedByTag(shrunk.image, tag);
        } else {
            // Left to the image plugin: a large one decoded at half its size, for speed.
            if (qint64(declared.width()) * declared.height() > kMaxWholeJpegPixels)
                reader.setScaledSize(
                    QSize((declared.width() + 1) / 2, (declared.height() + 1) / 2));
            image = halvedWhileLarger(reader.read(), halvedTo);
        }
    } else {
        image = reader.read();
    }
    if (image.isNull())
        return {{},
                common::Status::failure(QStringLiteral("%1: cannot decode the picture: %2")
                                            .arg(what, reader.errorString()))};
    if (tooLarge(image.size()))
        return {{}, common::Status::failure(tooLargeText(what, image.size()))};
    if (reader.format() == "png" && image.colorSpace().isValid() &&
        (inMemory ? pngGammaMeansSrgb(bytes) : pngGammaMeansSrgb(device)))
        image.setColorSpace(
            image.colorSpace().withTransferFunction(QColorSpace::TransferFunction::SRgb));
    return {image, {}, frames, notes};
}

DecodedPicture decodeBytes(const QByteArray &data, const QString &what, QSize lcd,
                           const Placement &placement)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return decodeFrom(buffer, data, true, what, lcd, placement);
}

// Opens a picture file for reading, or says why it is no picture file. Nothing is opened
// that could block or never end (a pipe, a device), and nothing too large is read. The
// errors call the file `name`.
common::Status openChecked(QFile &file, const QString &path, const QString &name)
{
    if (path.isEmpty())
        return common::Status::failure(QStringLiteral("no picture file was given"));
    const auto notRegular = [&](common::NameKind kind) {
        return common::Status::failure(
            kind == common::NameKind::Folder
                ? QStringLiteral("%1: a folder, not a picture file").arg(name)
                : QStringLiteral("%1: not a regular file").arg(name));
    };
    if (const common::NameKind kind = common::kindOfName(path);
        kind == common::NameKind::Folder || kind == common::NameKind::Other)
        return notRegular(kind);
    if (const common::Status opened = common::openForReading(file, path); !opened.ok())
        return common::Status::failure(QStringLiteral("%1: %2").arg(name, opened.error()));
    // Checked again once open: a file swapped for a folder or a FIFO is refused too.
    if (file.isSequential())
        return notRegular(common::NameKind::Other);
    const qint64 size = file.size();
    if (size == 0)
        return common::Status::failure(QStringLiteral("%1: the file is empty").arg(name));
    if (size > kMaxPictureFileBytes)
        return common::Status::failure(
            QStringLiteral("%1: too large for a picture file (%2 MB; at most %3 MB)")
                .arg(name)
                .arg(size / (1024 * 1024))
                .arg(kMaxPictureFileBytes / (1024 * 1024)));
    return common::Status::success();
}

common::Result<PictureFile> openNamed(const QString &path, const QString &name)
{
    PictureFile picture;
    picture.file = std::make_shared<QFile>();
    picture.path = path;
    picture.name = name;
    if (const common::Status opened = openChecked(*picture.file, path, name); !opened.ok())
        return opened;
    const qint64 size = picture.file->size();
    picture.start = picture.file->read(std::min(size, kPictureStartBytes));
    if (picture.file->error() != QFileDevice::NoError)
        return common::Status::failure(
            QStringLiteral("%1: %2").arg(name, picture.file->errorString()));
    picture.whole = picture.start.size() >= size;
    if (!picture.whole && !picture.file->seek(0))
        return common::Status::failure(
            QStringLiteral("%1: %2").arg(name, picture.file->errorString()));
    return picture;
}

// What the decoder's child is asked for a picture file: its bytes when they are all read,
// else its path.
DecodeRequest requestOf(const PictureFile &picture, QSize lcd, const Placement &placement)
{
    if (picture.whole)
        return {{}, picture.start, picture.name, lcd, placement};
    return {picture.path, {}, picture.name, lcd, placement};
}

// The file of a request opened and decoded, or its bytes decoded, in this process.
DecodedPicture decodeOpened(const PictureFile &picture, QSize lcd, const Placement &placement)
{
    if (picture.whole)
        return decodeBytes(picture.start, picture.name, lcd, placement);
    WindowedFile device(*picture.file);
    return decodeFrom(device, picture.start, false, picture.name, lcd, placement,
                      picture.file.get());
}

} // namespace

DecodedPicture decodeHere(const DecodeRequest &request)
{
    if (request.path.isEmpty())
        return decodeBytes(request.data, request.name, request.lcd, request.placement);
    const common::Result<PictureFile> picture = openNamed(request.path, request.name);
    if (!picture.ok())
        return {{}, picture.status()};
    return decodeOpened(picture.value(), request.lcd, request.placement);
}

common::Result<PictureFile> openPictureFile(const QString &path)
{
    return openNamed(path, path);
}

DecodedPicture decodePictureFile(const PictureFile &picture, QSize lcd, const Placement &placement)
{
    return decodeInChild(requestOf(picture, lcd, placement));
}

void decodePictureFileNext(const PictureFile &picture, QSize lcd, const Placement &placement)
{
    decodeNextInChild(requestOf(picture, lcd, placement));
}

DecodedPicture decodePicture(const QString &path, QSize lcd, const Placement &placement)
{
    // Refused here what needs no decoder: no path, a folder, a device, an empty file.
    const common::Result<PictureFile> picture = openNamed(path, QFileInfo(path).fileName());
    if (!picture.ok())
        return {{}, picture.status()};
    return decodePictureFile(picture.value(), lcd, placement);
}

common::Result<QByteArray> readPictureFile(const QString &path)
{
    const common::Result<PictureFile> opened = openNamed(path, path);
    if (!opened.ok())
        return opened.status();
    const PictureFile &picture = opened.value();
    if (picture.whole)
        return picture.start;
    // The first bytes tell a picture; a large file that is none is not read whole.
    if (!isPictureStart(picture.start))
        return common::Status::failure(
            QStringLiteral("%1: not a picture in a format this program reads").arg(path));
    // Read into one buffer of the file's size: no second copy on the way.
    QFile &file = *picture.file;
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 n = file.read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return common::Status::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

DecodedPicture decodePictureData(const QByteArray &data, QSize lcd, const Placement &placement)
{
    return decodeInChild({{}, data, QStringLiteral("the picture data"), lcd, placement});
}

DecodedPicture decodeNamedPictureData(const QByteArray &data, const QString &name, QSize lcd,
                                      const Placement &placement)
{
    return decodeInChild({{}, data, name, lcd, placement});
}

DecodedPicture checkPicture(const QImage &image)
{
    if (image.isNull())
        return {{}, common::Status::failure(QStringLiteral("there is no picture"))};
    if (tooLarge(image.size()))
        return {{},
                common::Status::failure(tooLargeText(QStringLiteral("the picture"), image.size()))};
    return {image, {}};
}

bool decodesAlikeForEveryPlacement(const QByteArray &start)
{
    // The formats requestScaledSize() asks to decode at the placement's size.
    const QByteArray format = formatByContent(start);
    return !format.isEmpty() && format != "jpeg" && !isVectorFormat(format);
}

} // namespace picture
