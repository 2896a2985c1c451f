#pragma once

#include "common/lcdsizes.h"
#include "common/status.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace canvas {

// Size of the headers and palette of a one-bit bitmap file as Save writes it.
constexpr int kBmpHeaderSize = 62;

// Bytes per stored row of a one-bit bitmap: W bits rounded up to a multiple of 4 bytes.
constexpr int bmpRowStride(int width)
{
    return ((width + 31) / 32) * 4;
}

// The pixel rows of a one-bit bitmap, bottom row first, S bytes each. White gives
// a 1 bit, black a 0 bit; a colour that is neither becomes the nearer of the two.
// Filler bits beyond the width are 0.
QByteArray packOneBitRows(const QImage &image);

// A whole one-bit bitmap file for the picture: 62 bytes of headers and the palette
// [black, white], then the packed rows.
QByteArray encodeOneBitBitmap(const QImage &image);

// What a file's header says about it, next to what the raw read assumes.
struct BitmapKind
{
    // "BM", one bit per pixel, uncompressed, and the LCD's width and height: the raw
    // read gives the picture's own rows.
    bool oneBitOfSize = false;
    // Palette entry 1 is the darker colour ([white, black] files): a 1 bit is black.
    bool oneIsBlack = false;
};

// What the start of a file (its first 146 bytes hold every header and the palette)
// says about it for an LCD of this size.
BitmapKind examineBitmap(const QByteArray &fileStart, int lcdWidth, int lcdHeight);

// The raw read of a loaded file for the LCD geometry: the bytes of each image row
// (row 0 = top), common::bytesPerRow(lcdWidth) data bytes each, complemented when
// invert is set; the unused bits of a last byte that is not whole are 0 after that.
// Rows are read from the pixel-data start (byte 62, or the offset the file's header
// names when it lies behind the headers and the palette and inside the file; an offset
// into the headers, as 0, means right behind the palette, as the picture decoder takes
// it), bottom row first, or top row first when the header says the file stores them so
// (a negative height). Bytes a short file does not hold read as 0 before inversion.
struct RawRows
{
    QByteArray header; // the file's first 62 bytes (fewer when the file is shorter)
    QList<QByteArray> rows;
    BitmapKind kind;
    common::Status status;
};
RawRows readRawRows(const QString &path, int lcdWidth, int lcdHeight, bool invert);
// The same for a file already read whole.
RawRows rawRowsOf(const QByteArray &file, int lcdWidth, int lcdHeight, bool invert);

// The rows the raw read would store from the one-bit file that Save writes for this
// picture at the LCD's size: row 0 on top, common::bytesPerRow(lcdWidth) bytes each, a
// 1 bit for white (complemented when invert is set, so that a 1 bit is black), unused
// bits of the last byte 0. An imported picture reaches pixelRows this way without a
// file.
QList<QByteArray> rowsOfPicture(const QImage &picture, int lcdWidth, int lcdHeight, bool invert);

// Bytes per row the raw read takes for an LCD width: the bitmap's stored row (width / 8,
// or 32 for width 240, for the seven sizes of the PIC).
int rawBytesPerRow(int lcdWidth);

// pixelRows: 257 x 257 texts, indexed [row][byte column]; a load of a taller LCD adds
// rows.
constexpr int kPixelRowsSize = 257;
QList<QStringList> emptyPixelRows();

// Stores the raw rows into the table as two lower-case hex digits per cell (the table
// grows to the rows' number when it has fewer), and returns the load text: every stored
// cell, row by row, without separators.
QString storePixelRows(QList<QStringList> &table, const QList<QByteArray> &rows);

} // namespace canvas
