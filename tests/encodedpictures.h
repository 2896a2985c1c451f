#pragma once

// Pictures and the texts the encoders make of them, for the decoder tests.

#include "canvas/bitmapfile.h"
#include "convert/byteconvert.h"

#include <QImage>

#include <gtest/gtest.h>

namespace encoded {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// A scattered black-and-white picture with every corner black, so that bit order, byte
// order and the edges all show in a comparison.
inline QImage pictureOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 h = (quint32(x) * 73856093u) ^ (quint32(y) * 19349663u);
            line[x] = ((h * 2654435761u) >> 15) & 1 ? kBlack : kWhite;
        }
    }
    for (const QPoint p :
         {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1), QPoint(width - 1, height - 1)})
        image.setPixel(p, kBlack);
    return image;
}

// The rows as Load stores them for the picture: W / 8 bytes per row from the one-bit
// rows of the file, complemented when "Load inverted" is ticked.
inline QList<QByteArray> loadedRows(const QImage &image, bool inverted)
{
    const QByteArray packed = canvas::packOneBitRows(image);
    const int stride = canvas::bmpRowStride(image.width());
    QList<QByteArray> rows;
    for (int y = 0; y < image.height(); ++y) {
        QByteArray row = packed.mid((image.height() - 1 - y) * stride, image.width() / 8);
        if (inverted) {
            for (char &b : row)
                b = char(~uchar(b));
        }
        rows.append(row);
    }
    return rows;
}

// The finished output window text of Convert with vertical bytes.
inline QString verticalText(const QImage &image, const convert::OutputFormat &fmt)
{
    convert::ByteMatrix matrix;
    const convert::ConvertResult r =
        convert::verticalBytes(image, image.width(), image.height(), fmt, matrix);
    EXPECT_TRUE(r.status.ok()) << r.status.error().toStdString();
    return convert::finishOutput(r.body, fmt);
}

// The finished output window text of Convert with horizontal bytes after a Load.
inline QString horizontalText(const QImage &image, bool inverted, const convert::OutputFormat &fmt)
{
    QList<QStringList> table = canvas::emptyPixelRows();
    canvas::storePixelRows(table, loadedRows(image, inverted));
    const convert::ConvertResult r =
        convert::horizontalBytes(table, image.width(), image.height(), fmt);
    EXPECT_TRUE(r.status.ok()) << r.status.error().toStdString();
    return convert::finishOutput(r.body, fmt);
}

// Equal size, and every pixel exactly the same value; names the first difference.
inline ::testing::AssertionResult samePicture(const QImage &got, const QImage &want)
{
    if (got.size() != want.size())
        return ::testing::AssertionFailure()
               << "size " << got.width() << "x" << got.height() << ", expected " << want.width()
               << "x" << want.height();
    if (got.format() != QImage::Format_RGB32)
        return ::testing::AssertionFailure() << "format " << int(got.format());
    for (int y = 0; y < want.height(); ++y) {
        const auto *g = reinterpret_cast<const QRgb *>(got.constScanLine(y));
        const auto *w = reinterpret_cast<const QRgb *>(want.constScanLine(y));
        for (int x = 0; x < want.width(); ++x) {
            if (g[x] != w[x])
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x"
                                                     << std::hex << g[x] << ", expected 0x" << w[x];
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace encoded
