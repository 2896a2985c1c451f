/*
 * Turns a file, raw bytes or a decoded image into the grey LCD picture of a placement, in two kept
 * stages. m_decodes holds decoded pixels, m_entries the turned and scaled picture made from them;
 * the cut to the LCD is redone by each prepare() that succeeds. When prepare() answers `pending`,
 * the caller runs work(), hands its result to take() with the same placement and asks prepare()
 * again. Errors are kept like pictures, so a placement that failed answers with its error at once.
 */
#include "app/import/importpicture.h"

#include "common/filenames.h"
#include "picture/decodechild.h"

#include <QColorSpace>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace {

QString firstLocalFile(const QMimeData &mime)
{
    for (const QUrl &url : mime.urls())
        if (url.isLocalFile())
            return common::localFileOf(url);
    return {};
}

// The thumbnail's largest size.
constexpr QSize kThumbnailBox(200, 150);
// A picture decoded of up to this many pixels is fitted at once: it takes a few
// milliseconds. A larger one is fitted by work(), off the window's thread.
constexpr qint64 kQuickFitPixels = 1'000'000;
// The bytes that tell a picture's format.
constexpr qint64 kFormatBytes = 64;
// Where the decode that serves every placement is kept.
constexpr int kWholeDecode = -1;

// One number for a fit, rotation and flip, unique while rotation stays below 4 and flip below 3:
// fit 1, rotation 2, flip 1 gives (1 * 4 + 2) * 3 + 1 = 19. The crop's place is left out, so
// moving the crop finds the same entry.
int keyOf(const picture::Placement &placement)
{
    const picture::Orientation o = placement.orientation;
    return (int(placement.fit) * 4 + int(o.rotation)) * 3 + int(o.flip);
}

// The first MIME type of a picture format ("image/png", "image/svg+xml", ...).
QString firstPictureFormat(const QMimeData &mime)
{
    for (const QString &format : mime.formats())
        if (format.startsWith(QLatin1String("image/")))
            return format;
    return {};
}

// The picture at most `most` large, each pixel the nearest of the picture's: a quick
// first step that never converts a large picture as a whole.
QImage sampled(const QImage &picture, QSize most)
{
    // A long, thin picture would round to a side of 0: 10000 x 1 within 800 x 600 gives 800 x 0,
    // raised here to 800 x 1.
    const QSize size = picture.size().scaled(most, Qt::KeepAspectRatio).expandedTo({1, 1});
    QImage out(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        // The source row under the middle of row y: with 3000 rows sampled to 600, row 0 reads 1 *
        // 3000 / 1200 = 2, the middle of rows 0 to 4. Columns go alike; qint64 keeps the product
        // from overflowing an int.
        const int from = int((2 * qint64(y) + 1) * picture.height() / (2 * size.height()));
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = picture.pixel(int((2 * qint64(x) + 1) * picture.width() / (2 * size.width())),
                                   from);
    }
    out.setColorSpace(picture.colorSpace());
    return out;
}

// The picture small for the dialog: first sampled down to a few times the thumbnail's
// size, then converted and scaled smoothly.
QImage thumbnailOf(const QImage &picture)
{
    const QSize room = kThumbnailBox * 4;
    QImage small = picture.width() > room.width() || picture.height() > room.height()
                       ? sampled(picture, room)
                       : picture.convertToFormat(QImage::Format_ARGB32);
    // A 4000 x 3000 picture arrives here as 800 x 600 and is smoothed to 200 x 150; one already
    // within the box is not enlarged.
    if (small.width() > kThumbnailBox.width() || small.height() > kThumbnailBox.height())
        small = small.scaled(kThumbnailBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return small;
}

} // namespace

ImportPicture::ImportPicture(QSize lcd, Decoder decode, StartBytes start)
    : m_lcd(lcd), m_decode(std::move(decode)), m_start(std::move(start))
{
}

// The lambdas hold their own copy of the path, so they can run on another thread after this object
// has moved or gone. No file is opened here: a path that cannot be read is noticed only when
// work() decodes it.
ImportPicture ImportPicture::ofFile(const QString &path, QSize lcd)
{
    ImportPicture source(
        lcd,
        [path](QSize size, const picture::Placement &placement) {
            return picture::decodePicture(path, size, placement);
        },
        [path] {
            QFile file;
            return common::openForReading(file, path).ok() ? file.read(kFormatBytes) : QByteArray();
        });
    source.m_filePath = path;
    return source;
}

ImportPicture ImportPicture::ofData(const QByteArray &data, QSize lcd)
{
    return {lcd,
            [data](QSize size, const picture::Placement &placement) {
                return picture::decodePictureData(data, size, placement);
            },
            [data] { return data.left(kFormatBytes); }};
}

ImportPicture ImportPicture::ofImage(const QImage &image, QSize lcd)
{
    // Decoded already: the one decode of every placement.
    const picture::DecodedPicture checked = picture::checkPicture(image);
    ImportPicture source(lcd, [checked](QSize, const picture::Placement &) { return checked; });
    // With m_alike set, decodeKeyOf() gives kWholeDecode for each placement, so prepare() finds
    // the decode stored next. A failed check is stored too and comes back as prepare()'s error.
    source.m_alike = true;
    source.m_decodes[kWholeDecode] = {checked.image, checked.status.error()};
    return source;
}

std::optional<ImportPicture> ImportPicture::ofDrop(const QMimeData &mime, QSize lcd)
{
    // Only the path is taken; whether the file is a picture shows at the decode. A web link is no
    // local file and falls through to the bytes or the image the drag carries.
    if (const QString path = firstLocalFile(mime); !path.isEmpty())
        return ofFile(path, lcd);
    if (const QString format = firstPictureFormat(mime); !format.isEmpty())
        return ofData(mime.data(format), lcd);
    if (mime.hasImage())
        return ofImage(qvariant_cast<QImage>(mime.imageData()), lcd);
    return std::nullopt;
}

bool ImportPicture::offersPicture(const QMimeData &mime)
{
    return !firstLocalFile(mime).isEmpty() || !firstPictureFormat(mime).isEmpty() ||
           mime.hasImage();
}

int ImportPicture::decodeKeyOf(const picture::Placement &placement) const
{
    if (m_alike || placement.fit == picture::Fit::Original)
        return kWholeDecode;
    // Turns that leave the sides as they are, and flips, share a decode: fit 1 has key 2 upright
    // and key 3 on its side. With fits counted from 0, no key meets kWholeDecode's -1.
    return int(placement.fit) * 2 + int(placement.orientation.swapsSides());
}

ImportPicture::Prepared ImportPicture::prepare(const picture::Placement &placement)
{
    auto entry = m_entries.find(keyOf(placement));
    if (entry == m_entries.end()) {
        const auto kept = m_decodes.find(decodeKeyOf(placement));
        if (kept == m_decodes.end())
            return {nullptr, {}, {}, {}, true};
        if (!kept->second.error.isEmpty())
            return {nullptr, kept->second.error, {}, {}};
        const QImage &image = kept->second.image;
        // 1000 x 1000 is still fitted here, 1001 x 1000 is left to work().
        if (qint64(image.width()) * image.height() > kQuickFitPixels)
            return {nullptr, {}, {}, {}, true};
        // The decode is kept, so work() only has to fit, and take() leaves an entry, a picture or
        // an error, for the lookup that follows.
        take(placement, work(placement)());
        entry = m_entries.find(keyOf(placement));
    }
    if (!entry->second.error.isEmpty())
        return {nullptr, entry->second.error, {}, {}};
    m_grey = picture::placeOnLcd(entry->second.fitted, m_lcd, placement);
    return {&m_grey,
            {},
            entry->second.fitted.size,
            picture::orientedSize(entry->second.decoded, placement.orientation)};
}

std::function<ImportPicture::Made()> ImportPicture::work(const picture::Placement &placement) const
{
    // What the work needs is captured by value, without `this`, so the owner can go on using or
    // moving this object while it runs. QImage shares its pixels: capturing the kept image copies
    // none.
    const auto kept = m_decodes.find(decodeKeyOf(placement));
    const QImage keptImage = kept != m_decodes.end() ? kept->second.image : QImage();
    return [decode = m_decode, start = m_start, lcd = m_lcd, placement, keptImage,
            needsThumbnail = m_thumbnail.isNull()] {
        Made made;
        QImage image = keptImage;
        if (image.isNull()) {
            made.decoded = decode(lcd, placement);
            made.decodedAnew = true;
            if (!made.decoded.status.ok())
                return made;
            image = made.decoded.image;
            made.alike = start && picture::decodesAlikeForEveryPlacement(start());
        }
        made.decodedSize = image.size();
        try {
            made.fitted = picture::fitLight(image, lcd, placement);
            if (needsThumbnail)
                made.thumbnail = thumbnailOf(image);
        } catch (const std::bad_alloc &) {
            // Fitting a large picture needs room of its own beside the decoded pixels.
            made.decoded = {{}, common::Status::failure(QLatin1String(picture::kOutOfMemory))};
            // Set even when the kept pixels were used, so that take() files the error instead of
            // an empty fitted picture. The error replaces the kept decode; placements fitted
            // before keep their entries.
            made.decodedAnew = true;
            made.fitted = {};
        }
        return made;
    };
}

void ImportPicture::take(const picture::Placement &placement, const Made &made)
{
    if (made.decodedAnew) {
        const picture::DecodedPicture &decoded = made.decoded;
        // Has to come before decodeKeyOf() below: a decode that serves every placement is then
        // filed under kWholeDecode, where the other fits look for it.
        m_alike = m_alike || made.alike;
        m_decodes[decodeKeyOf(placement)] = {decoded.image, decoded.status.error()};
        if (!decoded.status.ok()) {
            m_entries[keyOf(placement)] = {{}, {}, decoded.status.error()};
            return;
        }
        // A null thumbnail marks the first decode, so this test has to run before m_thumbnail is
        // set below.
        if (m_thumbnail.isNull())
            m_frameCount = decoded.frameCount;
    }
    m_entries[keyOf(placement)] = {made.fitted, made.decodedSize, {}};
    if (m_thumbnail.isNull())
        m_thumbnail = made.thumbnail;
}
