/*
 * Builds one-bit BMP files in memory for tests, writes bytes to disk and derives a set of broken
 * files from a good one. The header fields are patched into a zeroed block at fixed offsets, and
 * the rows are appended behind it.
 */
#include "bmpbuilder.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

QByteArray BmpBuilder::build() const
{
    const int stride = ((width + 31) / 32) * 4;
    // Fields not set below stay 0, among them the compression, which means uncompressed. The block
    // must reach past the palette, to 14 + infoHeaderSize + 8, as the writes are not
    // bounds-checked.
    QByteArray file(dataOffset, '\0');
    auto le32 = [&file](int at, quint32 v) { qToLittleEndian(v, file.data() + at); };
    auto le16 = [&file](int at, quint16 v) { qToLittleEndian(v, file.data() + at); };
    file[0] = 'B';
    file[1] = 'M';
    le32(2, quint32(dataOffset + stride * height));
    le32(10, quint32(dataOffset));
    le32(14, quint32(infoHeaderSize));
    le32(18, quint32(width));
    le32(22, quint32(topDown ? -height : height));
    le16(26, 1);
    le16(28, 1);
    le32(34, quint32(stride * height));
    le32(38, quint32(pixelsPerMeter));
    le32(42, quint32(pixelsPerMeter));
    const int paletteAt = 14 + infoHeaderSize;
    le32(paletteAt, palette0);
    le32(paletteAt + 4, palette1);
    QByteArray rows(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom up unless topDown is set: with height 3, y = 0 goes to row 2.
        char *row = rows.data() + (topDown ? y : height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            if (bit(x, y))
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        }
    }
    return file + rows;
}

QString writeTestFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QList<BadFile> badBitmapFiles(int width, int height)
{
    BmpBuilder good;
    good.width = width;
    good.height = height;
    const QByteArray valid = good.build();
    QByteArray huge = valid;
    // Only the declared width and height change; the pixel data keeps its size.
    qToLittleEndian<quint32>(2000000, huge.data() + 18);
    qToLittleEndian<quint32>(2000000, huge.data() + 22);
    return {
        {QStringLiteral("text.bmp"), QByteArray("this is not a picture at all\n")},
        {QStringLiteral("empty.bmp"), QByteArray()},
        {QStringLiteral("header.bmp"), valid.left(20)},
        {QStringLiteral("pixels.bmp"), valid.left(62 + 100)},
        {QStringLiteral("huge.bmp"), huge},
    };
}
