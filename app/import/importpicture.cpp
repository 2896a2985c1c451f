#include "app/import/importpicture.h"

#include "common/filenames.h"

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

} // namespace

ImportPicture::ImportPicture(QSize lcd, Decoder decode) : m_lcd(lcd), m_decode(std::move(decode)) {}

ImportPicture ImportPicture::ofFile(const QString &path, QSize lcd)
{
    ImportPicture source(lcd, [path](QSize size, const picture::Placement &placement) {
        return picture::decodePicture(path, size, placement);
    });
    source.m_filePath = path;
    return source;
}

ImportPicture ImportPicture::ofData(const QByteArray &data, QSize lcd)
{
    return {lcd, [data](QSize size, const picture::Placement &placement) {
                return picture::decodePictureData(data, size, placement);
            }};
}

ImportPicture ImportPicture::ofImage(const QImage &image, QSize lcd)
{
    return {lcd,
            [image](QSize, const picture::Placement &) { return picture::checkPicture(image); }};
}

std::optional<ImportPicture> ImportPicture::ofDrop(const QMimeData &mime, QSize lcd)
{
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

ImportPicture::Prepared ImportPicture::prepare(const picture::Placement &placement)
{
    Entry &entry = m_entries[keyOf(placement)];
    if (entry.decoded.isEmpty() && entry.error.isEmpty()) {
        const picture::DecodedPicture decoded = m_decode(m_lcd, placement);
        if (decoded.status.ok()) {
            entry.fitted = picture::fitLight(decoded.image, m_lcd, placement);
            entry.decoded = decoded.image.size();
            if (m_thumbnail.isNull()) {
                m_thumbnail = decoded.image.convertToFormat(QImage::Format_ARGB32);
                if (m_thumbnail.width() > kThumbnailBox.width() ||
                    m_thumbnail.height() > kThumbnailBox.height())
                    m_thumbnail = m_thumbnail.scaled(kThumbnailBox, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation);
                m_frameCount = decoded.frameCount;
            }
        } else {
            entry.error = decoded.status.error();
        }
    }
    if (!entry.error.isEmpty())
        return {nullptr, entry.error, {}, {}};
    m_grey = picture::placeOnLcd(entry.fitted, m_lcd, placement);
    return {&m_grey,
            {},
            entry.fitted.size,
            picture::orientedSize(entry.decoded, placement.orientation)};
}
