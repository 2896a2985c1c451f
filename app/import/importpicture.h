#pragma once

#include "picture/greypicture.h"
#include "picture/picturedecode.h"
#include "picture/picturefit.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QMimeData;

// The picture the import dialog works on, and its grey picture on the LCD for each fit.
// A file or a picture's bytes are decoded again for each fit, near the size that fit
// needs (so a large photo decodes small and an SVG is drawn at the size it is shown);
// a picture already decoded (the clipboard's) is used as it is. Each fit's grey picture
// is made once and kept: a threshold, dither or invert change only re-runs the one-bit
// step. Copies are cheap until the first grey picture is made.
class ImportPicture
{
public:
    using Decoder = std::function<picture::DecodedPicture(QSize lcd, picture::Fit fit)>;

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

    // The grey picture for the fit, or why the picture cannot be read (grey is null).
    struct Prepared
    {
        const picture::GreyPicture *grey = nullptr;
        QString error;
    };
    Prepared prepare(picture::Fit fit);

private:
    struct Entry
    {
        picture::GreyPicture grey;
        QString error;
    };

    QSize m_lcd;
    Decoder m_decode;
    static constexpr std::size_t kFitCount = std::size_t(picture::Fit::Original) + 1;
    std::array<std::optional<Entry>, kFitCount> m_entries; // by Fit
};
