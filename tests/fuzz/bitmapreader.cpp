// Fuzz target for the bitmap reader: the decoder guard (as Load calls it), the raw read
// into the row table and the store into the pixel rows, as Load runs them on a file the
// user picks.
//
// Input: the first byte picks the LCD size (byte % 7) and the invert flag (top bit);
// the rest is the file.

#include "bmpbuilder.h"
#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "picture/decodechild.h"
#include "picture/picturedecode.h"
#include "promise.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using fuzz::expectPromise;

namespace {

constexpr const char *kTarget = "bitmap reader";
constexpr uint8_t kInvertBit = 0x80;

// The readers take a path, so every input goes to the same file, made once per process.
QString inputPath()
{
    static const QTemporaryDir dir; // removed when the process ends
    if (!dir.isValid()) {
        std::fprintf(stderr, "bitmap reader fuzz: no temporary folder: %s\n",
                     qPrintable(dir.errorString()));
        std::abort();
    }
    return dir.filePath(QStringLiteral("input.bmp"));
}

void writeInputFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "bitmap reader fuzz: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        std::abort();
    }
}

void checkDecode(const QByteArray &file, const picture::DecodedPicture &decoded)
{
    const bool hasImage = !decoded.image.isNull();
    const bool hasError = !decoded.status.ok();
    expectPromise(hasImage || hasError, kTarget,
                  "decodePicture gives a picture or an error text, never neither");
    expectPromise(!(hasImage && hasError), kTarget,
                  "decodePicture never gives a picture together with an error",
                  [&] { return decoded.status.error(); });
    expectPromise(!file.isEmpty() || hasError, kTarget, "an empty file is an error");
    const QSize size = decoded.image.size();
    const bool withinLimits = size.width() <= picture::kMaxPictureSide &&
                              size.height() <= picture::kMaxPictureSide &&
                              qint64(size.width()) * size.height() <= picture::kMaxPicturePixels;
    expectPromise(withinLimits, kTarget, "the decoded picture is within the picture limits",
                  [&] { return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()); });
}

void checkRawRows(const QByteArray &file, const canvas::RawRows &raw, const canvas::LcdSize &lcd)
{
    // The file was just written, so it opens; short or odd files read as zero bytes.
    expectPromise(raw.status.ok(), kTarget, "the raw read of a readable file succeeds",
                  [&] { return raw.status.error(); });
    expectPromise(
        raw.rows.size() == lcd.height, kTarget, "the raw read gives one row per LCD row",
        [&] { return QStringLiteral("%1 rows for %2").arg(raw.rows.size()).arg(lcd.label); });
    for (const QByteArray &row : raw.rows)
        expectPromise(row.size() == lcd.width / 8, kTarget,
                      "every raw row holds LCD width / 8 bytes");
    expectPromise(raw.header == file.left(canvas::kBmpHeaderSize), kTarget,
                  "the header is the file's first 62 bytes");
}

// Where the headers and the palette of a "BM" file end: the information header, the colour
// masks of BI_BITFIELDS behind a 40-byte one, and a palette entry (3 bytes in an OS/2
// file, else 4) for each colour of up to 8 bits a pixel, or for each colour used.
qint64 headersEnd(const QByteArray &file)
{
    const auto le32 = [&](int at) {
        return qint64(qFromLittleEndian<quint32>(file.constData() + at));
    };
    const auto le16 = [&](int at) {
        return int(qFromLittleEndian<quint16>(file.constData() + at));
    };
    const qint64 info = le32(14);
    const bool core = info == 12;
    const int bpp = core ? le16(24) : le16(28);
    qint64 end = 14 + info + (!core && info == 40 && le32(30) == 3 ? 12 : 0);
    if (bpp >= 1 && bpp <= 8) {
        const qint64 colours = qint64(1) << bpp;
        const qint64 used = core || file.size() < 50 ? 0 : le32(46);
        end += (used > 0 && used < colours ? used : colours) * (core ? 3 : 4);
    }
    return end;
}

// The bytes each raw row should hold, taken from the file as the reader's contract says:
// bottom row first from the pixel-data start (byte 62, or the header's offset when that is
// behind the headers and the palette and inside the file; an offset into them means right
// behind the palette, when the file reaches that far), or top row first when the header has
// a negative height, LCD width / 8 bytes of each stored row, 0 where the file ends,
// complemented when inverted.
QByteArray expectedRow(const QByteArray &file, const canvas::LcdSize &lcd, bool invert, int row)
{
    qint64 start = canvas::kBmpHeaderSize;
    if (file.size() >= 34 && file.startsWith("BM")) {
        const qint64 offset = qFromLittleEndian<quint32>(file.constData() + 10);
        const qint64 end = headersEnd(file);
        if (offset < end)
            start = end <= file.size() ? end : canvas::kBmpHeaderSize;
        else if (offset < file.size())
            start = offset;
    }
    const bool topDown = file.size() >= 26 && file.startsWith("BM") &&
                         qFromLittleEndian<quint32>(file.constData() + 14) >= 40 &&
                         qFromLittleEndian<qint32>(file.constData() + 22) < 0;
    const int stored = topDown ? row : lcd.height - 1 - row;
    const qint64 at = start + qint64(stored) * canvas::rawBytesPerRow(lcd.width);
    QByteArray bytes = at < file.size() ? file.mid(qsizetype(at), lcd.width / 8) : QByteArray();
    bytes.resize(lcd.width / 8, '\0');
    if (invert) {
        for (char &b : bytes)
            b = char(~uchar(b));
    }
    return bytes;
}

void checkRowBytes(const QByteArray &file, const canvas::RawRows &raw, const canvas::LcdSize &lcd,
                   bool invert)
{
    for (int r = 0; r < lcd.height; ++r)
        expectPromise(raw.rows[r] == expectedRow(file, lcd, invert, r), kTarget,
                      "each raw row is its stored row's bytes from the pixel-data start",
                      [&] { return QStringLiteral("row %1 of %2").arg(r).arg(lcd.label); });
}

void checkStoredRows(const QList<QStringList> &table, const QString &loadText,
                     const QList<QByteArray> &rows)
{
    QByteArray cells;
    for (const QByteArray &row : rows)
        cells += row;
    expectPromise(
        loadText.size() == 2 * cells.size(), kTarget, "the load text holds two characters per cell",
        [&] { return QStringLiteral("%1 for %2 cells").arg(loadText.size()).arg(cells.size()); });
    expectPromise(loadText == QLatin1String(cells.toHex()), kTarget,
                  "the load text is every cell as two lower-case hex digits, row by row");
    expectPromise(table.size() == canvas::kPixelRowsSize, kTarget,
                  "the pixel rows keep their 257 rows");
    // The last row is beyond every LCD, so it stays as made: 257 empty cells.
    const QStringList &untouched = table.back();
    expectPromise(untouched.size() == canvas::kPixelRowsSize &&
                      std::all_of(untouched.cbegin(), untouched.cend(),
                                  [](const QString &cell) { return cell.isEmpty(); }),
                  kTarget, "rows beyond the raw rows stay empty");
    const QChar *digits = loadText.constData();
    for (qsizetype r = 0; r < table.size(); ++r) {
        const QStringList &tableRow = table[r];
        if (r >= rows.size()) {
            expectPromise(tableRow == untouched, kTarget, "rows beyond the raw rows stay empty",
                          [&] { return QStringLiteral("row %1").arg(r); });
            continue;
        }
        expectPromise(tableRow.size() == canvas::kPixelRowsSize, kTarget,
                      "every pixel row keeps its 257 cells");
        const qsizetype stored = rows[r].size();
        for (qsizetype c = 0; c < stored; ++c, digits += 2)
            expectPromise(tableRow[c] == QStringView(digits, 2), kTarget,
                          "each stored cell is its two digits of the load text");
        expectPromise(std::all_of(tableRow.cbegin() + stored, tableRow.cend(),
                                  [](const QString &cell) { return cell.isEmpty(); }),
                      kTarget, "cells beyond the raw rows stay empty",
                      [&] { return QStringLiteral("row %1").arg(r); });
    }
}

QByteArray withSelector(int sizeIndex, bool invert, const QByteArray &file)
{
    return QByteArray(1, char(sizeIndex | (invert ? kInvertBit : 0))) + file;
}

// A picture in another format, for the decoder's other readers.
QByteArray pictureFile(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    for (int i = 0; i < qMin(width, height); ++i)
        image.setPixel(i, i, 0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// An icon file of one entry that holds a PNG; the entry declares 1 x 1 whatever the PNG's size.
QByteArray iconHoldingPng(const QByteArray &png)
{
    QByteArray icon(22, '\0');
    icon[2] = 1;   // type: icon
    icon[4] = 1;   // one entry
    icon[6] = 1;   // width
    icon[7] = 1;   // height
    icon[10] = 1;  // planes
    icon[12] = 32; // bits per pixel
    qToLittleEndian<quint32>(quint32(png.size()), icon.data() + 14);
    qToLittleEndian<quint32>(22, icon.data() + 18);
    return icon + png;
}

} // namespace

int fuzzBitmapReader(const uint8_t *data, size_t size)
{
    // The decoding code itself is what is fuzzed: in this process, not in a child.
    static const bool inThisProcess = (picture::decodeInThisProcess(), true);
    (void)inThisProcess;
    if (size == 0)
        return 0;
    const canvas::LcdSize &lcd = canvas::kSizes[data[0] % canvas::kSizeCount];
    const bool invert = (data[0] & kInvertBit) != 0;
    const QByteArray file(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString path = inputPath();
    writeInputFile(path, file);

    checkDecode(file,
                picture::decodePicture(path, QSize(lcd.width, lcd.height), picture::Fit::Original));

    const canvas::RawRows raw = canvas::readRawRows(path, lcd.width, lcd.height, invert);
    checkRawRows(file, raw, lcd);
    checkRowBytes(file, raw, lcd, invert);

    QList<QStringList> table = canvas::emptyPixelRows();
    const QString loadText = canvas::storePixelRows(table, raw.rows);
    checkStoredRows(table, loadText, raw.rows);
    return 0;
}

QList<QByteArray> seedsBitmapReader()
{
    QList<QByteArray> seeds;
    // A valid one-bit bitmap of every LCD size, in both invert settings.
    for (int i = 0; i < canvas::kSizeCount; ++i) {
        BmpBuilder bmp;
        bmp.width = canvas::kSizes[size_t(i)].width;
        bmp.height = canvas::kSizes[size_t(i)].height;
        bmp.bit = [i](int x, int y) { return (x + y * (i + 1)) % 3 != 0; };
        seeds << withSelector(i, i % 2 == 1, bmp.build());
    }
    // Pixel data at another offset, and a file smaller than the LCD it is read for.
    BmpBuilder moved;
    moved.width = 128;
    moved.height = 64;
    moved.dataOffset = 70;
    seeds << withSelector(1, false, moved.build());
    BmpBuilder small;
    small.width = 32;
    small.height = 16;
    small.bit = [](int x, int) { return x % 2 == 0; };
    seeds << withSelector(3, true, small.build());
    for (const BadFile &bad : badBitmapFiles(128, 32))
        seeds << withSelector(2, false, bad.bytes);
    seeds << withSelector(0, false, pictureFile(240, 64, "PNG"));
    seeds << withSelector(5, false, pictureFile(128, 128, "JPG"));
    seeds << withSelector(1, false, iconHoldingPng(pictureFile(128, 64, "PNG")));
    return seeds;
}
