#include "common/fontload.h"

#include "common/filenames.h"

#include <QFont>
#include <QFontDatabase>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace fonts {

namespace {

common::Status checkedSize(int pixelSize)
{
    if (pixelSize < 1 || pixelSize > kMaxFontPixels)
        return common::Status::failure(QStringLiteral("the font size %1 px lies outside 1 to %2")
                                           .arg(pixelSize)
                                           .arg(kMaxFontPixels));
    return common::Status::success();
}

// Hinting named, not left to the toolkit's default, which turns hinting off when a DPI
// or scale variable is set (QT_FONT_DPI, QT_SCALE_FACTOR): the bytes of a table are the
// same in any environment. Vertical hinting is what the default gives on a plain desktop.
constexpr QFont::HintingPreference kHinting = QFont::PreferVerticalHinting;

// A font file larger than this is refused before it is read.
constexpr qint64 kMaxFontFileBytes = 64 * 1024 * 1024;

// A font without outlines is a bitmap font. An OpenType bitmap font may carry a stub glyph
// index ("loca") but no outlines.
bool hasOutlines(const QRawFont &raw)
{
    return !raw.fontTable("glyf").isEmpty() || !raw.fontTable("CFF ").isEmpty() ||
           !raw.fontTable("CFF2").isEmpty();
}

// The size the glyphs come out at. For a bitmap font the toolkit
// draws its strike nearest to the size asked for and gives that strike's size in pixels
// as its em square.
int drawnSize(const QRawFont &raw, int asked)
{
    const qreal em = raw.unitsPerEm();
    if (hasOutlines(raw) || em < 1 || em > kMaxFontPixels)
        return asked;
    return int(std::lround(em));
}

TableFont tableFontOf(const QRawFont &raw, int asked, const QString &file)
{
    return TableFont{raw, raw.familyName(), raw.styleName(), drawnSize(raw, asked), asked, file};
}

// The bytes of a regular font file, or why they cannot be had. The file is opened
// without waiting (a FIFO or a device swapped in after the check never blocks) and
// checked again once open; it is read to its size and no further, so a file of the
// system that says it holds nothing (/proc/kmsg, /proc/self/pagemap) or grows while it
// is read is refused instead of read without end.
common::Result<QByteArray> fontFileData(const QString &path)
{
    struct stat st = {};
    if (::stat(common::bytesOfName(path).constData(), &st) != 0)
        return common::Status::failure(
            errno == ENOENT ? QStringLiteral("the font file does not exist")
                            : QStringLiteral("cannot read the font file: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(errno))));
    const auto notRegular = [] {
        return common::Status::failure(QStringLiteral("not a font file but a folder or device"));
    };
    const auto tooLarge = [] {
        return common::Status::failure(
            QStringLiteral("the font file is larger than %1 MB").arg(kMaxFontFileBytes >> 20));
    };
    if (!S_ISREG(st.st_mode))
        return notRegular();
    if (st.st_size > kMaxFontFileBytes)
        return tooLarge();
    const int fd = common::openName(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return common::Status::failure(QStringLiteral("cannot read the font file: %1")
                                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return notRegular();
    if (st.st_size > kMaxFontFileBytes)
        return tooLarge();
    if (st.st_size == 0)
        return common::Status::failure(
            QStringLiteral("the font file is empty or a file of the system without a size"));
    // One byte more than the size tells a file that grows from one that ends.
    QByteArray data(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, std::size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return common::Status::failure(QStringLiteral("cannot read the font file: %1")
                                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        got += n;
    }
    if (got != st.st_size)
        return common::Status::failure(
            QStringLiteral("the font file changed its size while it was read"));
    data.truncate(got);
    return data;
}

quint32 bigEndian32(const QByteArray &data, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return quint32(quint8(data[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Why an OpenType or TrueType file (a collection's faces too) is cut short: a table its
// directory lists ends past the end of the file. The toolkit reads such a file and
// draws its glyphs empty. Empty for a whole file and for other kinds of font (a PCF or
// BDF file cut short is not read at all).
QString cutShortTable(const QByteArray &data)
{
    const qsizetype size = data.size();
    if (size < 12)
        return QString();
    const QByteArray kind = data.left(4);
    const QList<QByteArray> sfntKinds = {QByteArray("\x00\x01\x00\x00", 4), "OTTO", "true"};
    QList<qsizetype> faces;
    if (kind == "ttcf") {
        const quint32 count = bigEndian32(data, 8);
        for (quint32 i = 0; i < count; ++i) {
            if (12 + 4 * qsizetype(i) + 4 > size)
                return QStringLiteral("the font file is cut short: its list of faces is not whole");
            faces << qsizetype(bigEndian32(data, 12 + 4 * qsizetype(i)));
        }
    } else if (sfntKinds.contains(kind)) {
        faces << 0;
    } else if (kind == "wOFF" || kind == "wOF2") {
        return qsizetype(bigEndian32(data, 8)) > size
                   ? QStringLiteral("the font file is cut short: it holds %1 of its %2 bytes")
                         .arg(size)
                         .arg(bigEndian32(data, 8))
                   : QString();
    }
    for (const qsizetype face : faces) {
        if (face + 12 > size)
            return QStringLiteral("the font file is cut short: a face lies past its end");
        const int tables = quint8(data[face + 4]) << 8 | quint8(data[face + 5]);
        for (int t = 0; t < tables; ++t) {
            const qsizetype record = face + 12 + 16 * qsizetype(t);
            if (record + 16 > size)
                return QStringLiteral("the font file is cut short: its list of tables is not "
                                      "whole");
            const qint64 end =
                qint64(bigEndian32(data, record + 8)) + bigEndian32(data, record + 12);
            if (end > size)
                return QStringLiteral("the font file is cut short: its table '%1' ends at byte "
                                      "%2 of %3")
                    .arg(QString::fromLatin1(data.mid(record, 4)))
                    .arg(end)
                    .arg(size);
        }
    }
    return QString();
}

// Whether two raw fonts are one face: the same names, em square and font tables. The
// header holds the font's revision, checksum of the whole file and dates; the names and
// the character map complete what tells one font file from another.
bool sameFace(const QRawFont &a, const QRawFont &b)
{
    if (a.familyName() != b.familyName() || a.styleName() != b.styleName() ||
        a.unitsPerEm() != b.unitsPerEm())
        return false;
    for (const char *tag : {"head", "name", "cmap"}) {
        if (a.fontTable(tag) != b.fontTable(tag))
            return false;
    }
    return true;
}

// A face made of a file's bytes draws anti-aliased, and the threshold of its greys loses
// the thin stems of small sizes (a 1-pixel stem between two pixels is two light greys).
// An installed font is drawn by the toolkit's one-bit rasteriser instead, which keeps
// every stem. So the file's face is drawn that way too: its bytes are lent to the font
// database for as long as it takes to make the face, and the face made is taken only
// when it is the file's own (an installed font of the same family and style could come
// out instead: then the file's bytes are drawn as they are). A bitmap font has one-bit
// strikes already and is kept as it is.
QRawFont drawnWithoutAntialiasing(const QRawFont &raw, const QByteArray &data, int pixelSize)
{
    if (!hasOutlines(raw))
        return raw;
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return raw;
    QFont font(raw.familyName());
    font.setStyleName(raw.styleName());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(kHinting);
    QRawFont oneBit = QRawFont::fromFont(font);
    QFontDatabase::removeApplicationFont(id);
    if (!oneBit.isValid() || !sameFace(oneBit, raw))
        return raw;
    oneBit.setPixelSize(pixelSize);
    return oneBit.isValid() ? oneBit : raw;
}

} // namespace

QString TableFont::description() const
{
    return QStringLiteral("%1 %2 %3 px").arg(family, style).arg(pixelSize);
}

QString TableFont::sizeNote() const
{
    if (pixelSize == askedPixelSize)
        return QString();
    return QStringLiteral("%1 %2 has no glyphs of %3 px: drawn at its nearest size, %4 px")
        .arg(family, style)
        .arg(askedPixelSize)
        .arg(pixelSize);
}

common::Result<TableFont> fontOfFamily(const QString &family, const QString &style, int pixelSize)
{
    if (const common::Status size = checkedSize(pixelSize); !size.ok())
        return size;
    QFont font(family);
    if (!style.isEmpty())
        font.setStyleName(style);
    // The database may list a bitmap font at one of its sizes only; the raw font is
    // taken at that size and then set to the one asked for, which picks the strike.
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(kHinting);
    QRawFont raw = QRawFont::fromFont(font);
    const QString named = style.isEmpty() ? family : family + u' ' + style;
    if (!raw.isValid() || raw.familyName().compare(family, Qt::CaseInsensitive) != 0)
        return common::Status::failure(
            QStringLiteral("no font named '%1' is installed").arg(named));
    if (!style.isEmpty() && raw.styleName().compare(style, Qt::CaseInsensitive) != 0) {
        QStringList styles = QFontDatabase::styles(raw.familyName());
        styles.sort(Qt::CaseInsensitive);
        return common::Status::failure(QStringLiteral("the font '%1' has no style '%2' (it has %3)")
                                           .arg(family, style, styles.join(QLatin1String(", "))));
    }
    raw.setPixelSize(pixelSize);
    if (!raw.isValid())
        return common::Status::failure(
            QStringLiteral("cannot draw the font '%1' at %2 px").arg(named).arg(pixelSize));
    return tableFontOf(raw, pixelSize, QString());
}

common::Result<TableFont> fontOfFile(const QString &path, int pixelSize)
{
    if (const common::Status size = checkedSize(pixelSize); !size.ok())
        return size;
    const common::Result<QByteArray> data = fontFileData(path);
    if (!data.ok())
        return data.status();
    // The face is made of the file's bytes, so an installed font of the same family
    // (Terminus as OpenType beside Terminus as PCF) is never drawn instead.
    if (const QString cut = cutShortTable(data.value()); !cut.isEmpty())
        return common::Status::failure(cut);
    const QRawFont raw(data.value(), pixelSize, kHinting);
    if (!raw.isValid())
        return common::Status::failure(QStringLiteral("not a font the toolkit reads"));
    return tableFontOf(drawnWithoutAntialiasing(raw, data.value(), pixelSize), pixelSize,
                       common::absoluteName(path));
}

bool fileHoldsFont(const QString &path, const TableFont &font)
{
    const common::Result<QByteArray> data = fontFileData(path);
    if (!data.ok() || !font.raw.isValid())
        return false;
    const QRawFont other(data.value(), font.askedPixelSize, kHinting);
    return other.isValid() && sameFace(other, font.raw);
}

common::Result<TableFont> fontNamed(const QString &familyOrFile, int pixelSize)
{
    // A name with a folder or a font file's ending means a file, even one that is missing.
    static const QStringList fileEndings = {".ttf",    ".otf", ".otb",  ".ttc",  ".pcf",
                                            ".pcf.gz", ".bdf", ".woff", ".woff2"};
    const bool looksLikeFile =
        familyOrFile.contains(u'/') ||
        std::any_of(fileEndings.begin(), fileEndings.end(), [&](const QString &ending) {
            return familyOrFile.endsWith(ending, Qt::CaseInsensitive);
        });
    if (looksLikeFile || common::kindOfName(familyOrFile) == common::NameKind::RegularFile)
        return fontOfFile(familyOrFile, pixelSize);
    const qsizetype colon = familyOrFile.lastIndexOf(u':');
    if (colon > 0)
        return fontOfFamily(familyOrFile.left(colon).trimmed(),
                            familyOrFile.mid(colon + 1).trimmed(), pixelSize);
    return fontOfFamily(familyOrFile.trimmed(), QString(), pixelSize);
}

} // namespace fonts
