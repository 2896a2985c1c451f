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
// placement. A picture is decoded once and kept for every fit and turn; only a JPEG and
// an SVG, which decode near the size a fit needs (a large photo decodes small, an SVG is
// drawn at the size it is shown), decode again for a fit, or a turn that swaps the sides,
// they have not been decoded for. A picture already decoded (the clipboard's) is used as
// it is. The costly part, the picture turned and scaled in linear light, is made once
// for each fit and orientation and kept: a crop move only cuts again, and a threshold,
// dither, tone, light or invert change only re-runs the one-bit step.
//
// What is not made yet is made by work() on any thread and taken in by take() on the
// owner's; prepare() does at once only what is quick (a small picture already decoded).
// Copies are cheap until the first take().
class ImportPicture
{
public:
    using Decoder =
        std::function<picture::DecodedPicture(QSize lcd, const picture::Placement &placement)>;
    // The first bytes of the picture's file, which tell whether a decode serves every
    // placement (see picture::decodesAlikeForEveryPlacement()); none: it is not known to.
    using StartBytes = std::function<QByteArray()>;

    ImportPicture(QSize lcd, Decoder decode, StartBytes start = {});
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
    // picture cannot be read (grey is null), or `pending`: work() has to make it first.
    // `fitted` is the size of the turned and scaled picture the LCD's window is cut from,
    // `turned` the decoded picture's size once turned.
    struct Prepared
    {
        const picture::GreyPicture *grey = nullptr;
        QString error;
        QSize fitted;
        QSize turned;
        bool pending = false;
    };
    Prepared prepare(const picture::Placement &placement);

    // What work() made for a placement, for take().
    struct Made
    {
        picture::DecodedPicture decoded; // null image when the kept decode was used
        bool decodedAnew = false;
        bool alike = false; // the decode serves every placement
        QSize decodedSize;
        picture::LightPicture fitted;
        QImage thumbnail; // of a first decode
    };
    // The work of a pending prepare(), to run on any thread.
    std::function<Made()> work(const picture::Placement &placement) const;
    void take(const picture::Placement &placement, const Made &made);

    // The first picture decoded, small and upright as the file shows it (null until a
    // decode has been taken), and how many frames the file holds (an animated GIF: more
    // than one, of which the first is imported).
    const QImage &thumbnail() const { return m_thumbnail; }
    int frameCount() const { return m_frameCount; }

private:
    struct Decode
    {
        QImage image;
        QString error;
    };
    struct Entry
    {
        picture::LightPicture fitted;
        QSize decoded;
        QString error;
    };
    int decodeKeyOf(const picture::Placement &placement) const;

    QSize m_lcd;
    Decoder m_decode;
    StartBytes m_start;
    QString m_filePath;
    bool m_alike = false;            // see Made::alike, once known
    std::map<int, Decode> m_decodes; // by decodeKeyOf()
    std::map<int, Entry> m_entries;  // by fit and orientation
    picture::GreyPicture m_grey;     // of the last prepare()
    QImage m_thumbnail;
    int m_frameCount = 1;
};
