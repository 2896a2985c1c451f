#include "canvas/bitmapfile.h"

#include "common/filenames.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdlib>

namespace canvas {

namespace {

void putLe32(char *p, quint32 v)
{
    qToLittleEndian(v, p);
}
void putLe16(char *p, quint16 v)
{
    qToLittleEndian(v, p);
}
quint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

bool nearerToBlack(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c) < 383; // r + g + b <= 382: closer to 0 than to 255
}

// The bits of a row's last byte that hold pixels of a width: all of them for a whole
// byte.
uchar lastByteMask(int width)
{
    const int used = width % 8;
    return used == 0 ? uchar(0xFF) : uchar(0xFF << (8 - used));
}

// A row of bytes complemented when invert is set, with the unused bits of its last
// byte 0.
QByteArray finishedRow(QByteArray row, int width, bool invert)
{
    const uchar flip = invert ? 0xFF : 0x00;
    for (char &b : row)
        b = char(uchar(b) ^ flip);
    if (!row.isEmpty())
        row.back() = char(uchar(row.back()) & lastByteMask(width));
    return row;
}

int luminance(const uchar *bgr)
{
    return 2126 * bgr[2] + 7152 * bgr[1] + 722 * bgr[0];
}

} // namespace

// The header fields of a "BM" file that the raw read and its warnings use.
BitmapKind examineBitmap(const QByteArray &start, int lcdWidth, int lcdHeight)
{
    BitmapKind kind;
    if (start.size() < 26 || !start.startsWith("BM"))
        return kind;
    const quint32 infoSize = le32(start, 14);
    qint64 width = 0;
    qint64 height = 0;
    int bpp = 0;
    quint32 compression = 0;
    qint64 paletteAt = 0;
    int entrySize = 4;
    if (infoSize == 12) { // OS/2 core header: three bytes a palette entry
        width = le16(start, 18);
        height = le16(start, 20);
        bpp = le16(start, 24);
        paletteAt = 26;
        entrySize = 3;
    } else if (infoSize >= 40 && start.size() >= 34) {
        width = static_cast<qint32>(le32(start, 18));
        height = static_cast<qint32>(le32(start, 22));
        bpp = le16(start, 28);
        compression = le32(start, 30);
        paletteAt = 14 + qint64(infoSize);
    } else {
        return kind;
    }
    kind.oneBitOfSize =
        bpp == 1 && compression == 0 && width == lcdWidth && std::llabs(height) == lcdHeight;
    if (bpp == 1 && start.size() >= paletteAt + 2 * entrySize) {
        const auto *palette = reinterpret_cast<const uchar *>(start.constData() + paletteAt);
        kind.oneIsBlack = luminance(palette + entrySize) < luminance(palette);
    }
    return kind;
}

namespace {

// A negative height: the rows are stored top row first.
bool storedTopDown(const QByteArray &start)
{
    return start.size() >= 26 && start.startsWith("BM") && le32(start, 14) >= 40 &&
           static_cast<qint32>(le32(start, 22)) < 0;
}

} // namespace

QByteArray packOneBitRows(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    const int stride = bmpRowStride(w);
    QByteArray rows(stride * h, '\0');
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        auto *out = reinterpret_cast<uchar *>(rows.data()) + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            if (!nearerToBlack(line[x]))
                out[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return rows;
}

QByteArray encodeOneBitBitmap(const QImage &image)
{
    const QByteArray rows = packOneBitRows(image);
    QByteArray file(kBmpHeaderSize, '\0');
    char *p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    putLe32(p + 2, quint32(kBmpHeaderSize + rows.size()));
    putLe32(p + 10, kBmpHeaderSize);
    putLe32(p + 14, 40);
    putLe32(p + 18, quint32(image.width()));
    putLe32(p + 22, quint32(image.height()));
    putLe16(p + 26, 1);
    putLe16(p + 28, 1);
    putLe32(p + 34, quint32(rows.size()));
    // Palette: entry 0 black (already zero), entry 1 white.
    p[58] = p[59] = p[60] = char(0xFF);
    file.append(rows);
    return file;
}

QList<QByteArray> rowsOfPicture(const QImage &picture, int lcdWidth, int lcdHeight, bool invert)
{
    QImage sized = picture.convertToFormat(QImage::Format_RGB32);
    if (sized.size() != QSize(lcdWidth, lcdHeight)) {
        // What lies beyond the picture is white, as on a cleared canvas.
        QImage white(lcdWidth, lcdHeight, QImage::Format_RGB32);
        white.fill(Qt::white);
        for (int y = 0; y < std::min(lcdHeight, sized.height()); ++y)
            std::copy_n(reinterpret_cast<const QRgb *>(sized.constScanLine(y)),
                        std::min(lcdWidth, sized.width()),
                        reinterpret_cast<QRgb *>(white.scanLine(y)));
        sized = white;
    }
    const QByteArray packed = packOneBitRows(sized);
    const int stride = bmpRowStride(lcdWidth);
    QList<QByteArray> rows(lcdHeight);
    for (int r = 0; r < lcdHeight; ++r)
        rows[r] = finishedRow(
            packed.mid(qsizetype(lcdHeight - 1 - r) * stride, common::bytesPerRow(lcdWidth)),
            lcdWidth, invert);
    return rows;
}

int rawBytesPerRow(int lcdWidth)
{
    return bmpRowStride(lcdWidth);
}

namespace {

// The largest header with its two palette entries: 14 + 124 + 8 bytes.
constexpr int kLargestHeader = 146;

// Where the raw read finds the pixel rows: byte 62, or the offset the file's header names
// when that lies behind the headers and the palette and inside the file. An offset that
// points into the headers (0 in some writers) means, as for the picture decoder, the
// bytes right behind the palette, which is byte 62 for a file as Save writes it.
qint64 pixelDataStart(const QByteArray &head, qint64 fileSize)
{
    if (head.size() < 34 || !head.startsWith("BM"))
        return kBmpHeaderSize;
    const qint64 offset = le32(head, 10);
    const quint32 infoSize = le32(head, 14);
    const bool core = infoSize == 12; // OS/2: three bytes a palette entry
    const int bpp = core ? le16(head, 24) : le16(head, 28);
    qint64 headersEnd = 14 + qint64(infoSize);
    if (!core && infoSize == 40 && le32(head, 30) == 3)
        headersEnd += 12; // the three colour masks of BI_BITFIELDS
    if (bpp >= 1 && bpp <= 8) {
        const qint64 most = qint64(1) << bpp;
        const qint64 used = core || head.size() < 50 ? 0 : le32(head, 46);
        headersEnd += (used > 0 && used < most ? used : most) * (core ? 3 : 4);
    }
    if (offset < headersEnd)
        return headersEnd <= fileSize ? headersEnd : kBmpHeaderSize;
    return offset < fileSize ? offset : kBmpHeaderSize;
}

// The rows from the file's first bytes and the bytes from the pixel-data start on.
RawRows rowsFrom(const QByteArray &head, QByteArray data, int lcdWidth, int lcdHeight, bool invert)
{
    RawRows result;
    result.header = head.left(kBmpHeaderSize);
    result.kind = examineBitmap(head, lcdWidth, lcdHeight);
    const bool topDown = storedTopDown(head);
    const int perRow = rawBytesPerRow(lcdWidth);
    const int dataPerRow = common::bytesPerRow(lcdWidth);
    data.resize(perRow * lcdHeight, '\0'); // bytes a short file lacks read as 0

    result.rows.resize(lcdHeight);
    for (int i = 0; i < lcdHeight; ++i) {
        const int r = topDown ? i : lcdHeight - 1 - i; // most files store the bottom row first
        result.rows[r] = finishedRow(data.mid(i * perRow, dataPerRow), lcdWidth, invert);
    }
    return result;
}

} // namespace

RawRows readRawRows(const QString &path, int lcdWidth, int lcdHeight, bool invert)
{
    QFile file;
    const QString name = QFileInfo(path).fileName();
    if (const common::Status opened = common::openForReading(file, path); !opened.ok()) {
        RawRows failed;
        failed.status =
            common::Status::failure(QStringLiteral("cannot open %1: %2").arg(name, opened.error()));
        return failed;
    }
    const QByteArray head = file.read(kLargestHeader);
    QByteArray data;
    if (file.seek(pixelDataStart(head, file.size())))
        data = file.read(qint64(rawBytesPerRow(lcdWidth)) * lcdHeight);
    if (file.error() != QFileDevice::NoError) {
        RawRows failed;
        failed.status = common::Status::failure(
            QStringLiteral("cannot read %1: %2").arg(name, file.errorString()));
        return failed;
    }
    return rowsFrom(head, data, lcdWidth, lcdHeight, invert);
}

RawRows rawRowsOf(const QByteArray &file, int lcdWidth, int lcdHeight, bool invert)
{
    const QByteArray head = file.left(kLargestHeader);
    const QByteArray data = file.mid(pixelDataStart(head, file.size()),
                                     qsizetype(rawBytesPerRow(lcdWidth)) * lcdHeight);
    return rowsFrom(head, data, lcdWidth, lcdHeight, invert);
}

QList<QStringList> emptyPixelRows()
{
    return QList<QStringList>(kPixelRowsSize, QStringList(kPixelRowsSize));
}

QString storePixelRows(QList<QStringList> &table, const QList<QByteArray> &rows)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    qsizetype total = 0;
    for (const QByteArray &row : rows)
        total += row.size() * 2;
    text.reserve(total);
    if (table.size() < rows.size())
        table.resize(rows.size(),
                     QStringList(table.isEmpty() ? kPixelRowsSize : int(table.front().size())));
    for (int r = 0; r < rows.size() && r < table.size(); ++r) {
        QStringList &cells = table[r];
        const QByteArray &row = rows[r];
        for (int c = 0; c < row.size() && c < cells.size(); ++c) {
            const auto b = uchar(row[c]);
            const QChar pair[2] = {QChar(digits[b >> 4]), QChar(digits[b & 15])};
            cells[c] = QString(pair, 2);
            text.append(pair, 2);
        }
    }
    return text;
}

} // namespace canvas
