#include "app/import/importpicture.h"

#include <QMimeData>
#include <QUrl>

namespace {

QString firstLocalFile(const QMimeData &mime)
{
    for (const QUrl &url : mime.urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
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
    return {lcd, [path](QSize size, picture::Fit fit) {
                return picture::decodePicture(path, size, fit);
            }};
}

ImportPicture ImportPicture::ofData(const QByteArray &data, QSize lcd)
{
    return {lcd, [data](QSize size, picture::Fit fit) {
                return picture::decodePictureData(data, size, fit);
            }};
}

ImportPicture ImportPicture::ofImage(const QImage &image, QSize lcd)
{
    return {lcd, [image](QSize, picture::Fit) { return picture::checkPicture(image); }};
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

ImportPicture::Prepared ImportPicture::prepare(picture::Fit fit)
{
    std::optional<Entry> &entry = m_entries[std::size_t(fit)];
    if (!entry) {
        const picture::DecodedPicture decoded = m_decode(m_lcd, fit);
        if (decoded.error.isEmpty())
            entry = Entry{picture::prepareGrey(decoded.image, m_lcd, fit), {}};
        else
            entry = Entry{{}, decoded.error};
    }
    if (!entry->error.isEmpty())
        return {nullptr, entry->error};
    return {&entry->grey, {}};
}
