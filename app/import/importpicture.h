#pragma once

#include "picture/greypicture.h"
#include "picture/picturedecode.h"
#include "picture/picturefit.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class QMimeData;

// The picture the import dialog works on, and its grey picture on the LCD for each
// placement. A file or a picture's bytes are decoded again for each fit and orientation,
// near the size that needs (so a large photo decodes small and an SVG is drawn at the size
// it is shown); a picture already decoded (the clipboard's) is used as it is. The costly
// part, the picture turned and scaled in linear light, is made once for each fit and
// orientation and kept: a crop move only cuts again, and a threshold, dither, tone or
// invert change only re-runs the one-bit step. Copies are cheap until the first prepare().
class ImportPicture
{
public:
    using Decoder =
        std::function<picture::DecodedPicture(QSize lcd, const picture::Placement &placement)>;

    ImportPicture(QSize lcd, Decoder decode);
    static ImportPicture ofFile(const QString &path, QSize lcd);
    static ImportPicture ofData(const QByteArray &data, QSize lcd);
    static ImportPicture ofImage(const QImage &image, QSize lcd);
    // A dropped picture: the first local file, else the first picture format's bytes,
    // else the toolkit's picture; nothing when the drop holds none of them.
    static std::optional<ImportPicture> ofDrop(const QMimeData &mime, QSize lcd);
    // Whether a drag brings something ofDrop() takes, without fetching its data.
    static bool offersPicture(const QMimeData &mime);

    QSize lcd() const { return m_lcd; }
    // The file the picture comes from; empty for a picture without one (the clipboard's).
    const QString &filePath() const { return m_filePath; }

    // The grey picture for the placement, valid until the next prepare(), or why the
    // picture cannot be read (grey is null). `fitted` is the size of the turned and scaled
    // picture the LCD's window is cut from, `turned` the decoded picture's size once turned.
    struct Prepared
    {
        const picture::GreyPicture *grey = nullptr;
        QString error;
        QSize fitted;
        QSize turned;
    };
    Prepared prepare(const picture::Placement &placement);

    // The first picture decoded, small and upright as the file shows it (null until a
    // prepare() has read it), and how many frames the file holds (an animated GIF: more
    // than one, of which the first is imported).
    const QImage &thumbnail() const { return m_thumbnail; }
    int frameCount() const { return m_frameCount; }

private:
    struct Entry
    {
        picture::LightPicture fitted;
        QSize decoded;
        QString error;
    };

    QSize m_lcd;
    Decoder m_decode;
    QString m_filePath;
    std::map<int, Entry> m_entries; // by fit and orientation
    picture::GreyPicture m_grey;    // of the last prepare()
    QImage m_thumbnail;
    int m_frameCount = 1;
};
