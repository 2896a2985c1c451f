#pragma once

#include "common/status.h"

#include "common/characters.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace convert {

// The vertical bytes of the last conversion, indexed (column 0..255, page 0..255).
// A cell is empty or holds one byte; text() gives its decimal text ("" when empty).
class ByteMatrix
{
public:
    static constexpr int kColumns = 256;
    static constexpr int kPages = 256;

    // All cells empty. Cells are held page by page up to the last page written, so an
    // empty matrix (a fresh workspace snapshot, say) costs nothing and a conversion
    // touches only the pages of its LCD.
    ByteMatrix() = default;
    void clear() { m_cells.clear(); }
    bool isEmpty(int column, int page) const { return value(column, page) < 0; }
    // The byte, or -1 for an empty cell.
    int value(int column, int page) const
    {
        const qsizetype at = index(column, page);
        return at < m_cells.size() ? m_cells[at] : -1;
    }
    QString text(int column, int page) const;
    // The bytes of columns 0 .. count - 1 of a page at once.
    void setPage(int page, const int *bytes, int count);

private:
    static qsizetype index(int column, int page) { return qsizetype(page) * kColumns + column; }
    void grow(int page)
    {
        const qsizetype needed = qsizetype(page + 1) * kColumns;
        if (m_cells.size() < needed)
            m_cells.resize(needed, -1);
    }
    QList<short> m_cells; // shared on copy: a snapshot of the workspace costs nothing
};

// The two byte matrices by the names `tavrel-convert --matrix` takes and the last
// settings keep.
struct MatrixChoice
{
    bool horizontal; // horizontal bytes (T6963C, SED1330); else vertical (KS0108)
    const char *name;
};
inline constexpr std::array<MatrixChoice, 2> kMatrixChoices{
    {{false, "vertical"}, {true, "horizontal"}}};

// The texts around each byte and around the whole result.
struct OutputFormat
{
    QString format;    // before each byte
    QString delimiter; // after each byte
    QString header;
    QString footer;
};

struct ConvertResult
{
    QString body;  // the byte texts before finishing: header, footer and lower case not yet
    int count = 0; // byte texts in the body: format, two hex digits and delimiter each
    common::Status status;
};

// What Convert reads: the canvas for vertical bytes, the loaded file's rows for
// horizontal ones.
struct ConvertSource
{
    const QImage &canvas;
    const QList<QStringList> &pixelRows;
    int width;
    int height;
    bool horizontal;
    bool swapBits = false; // "Swap bits in each byte": the other bit order in every byte
};

// Convert's byte texts: the matrix is emptied, then vertical bytes come from the canvas's
// pixels (and fill the matrix), horizontal bytes from the rows (verticalBytes(),
// horizontalBytes()). The window's Convert and tavrel-convert both make their text so.
ConvertResult convertBytes(const ConvertSource &source, const OutputFormat &fmt,
                           ByteMatrix &matrix);

// Vertical bytes (KS0108) from the canvas: for each column and each page of 8 rows,
// bit b is set when pixel (x, 8p + b) is exactly black; with swapBits bit 7 - b. The
// last page of a height that is not a multiple of 8 is padded with 0 bits. Fills the
// matrix column by column (as far as it reaches) and returns the byte texts page by
// page, each page left to right, with upper-case hex digits. Sizes up to
// common::kMaxFreeSide on each side.
ConvertResult verticalBytes(const QImage &canvas, int width, int height, const OutputFormat &fmt,
                            ByteMatrix &matrix, bool swapBits = false);

// Horizontal bytes (T6963C, SED1330) from the loaded rows: common::bytesPerRow(width)
// cells a row, row by row, each row left to right; the cell texts unchanged, or with
// swapBits the two hex digits of the cell's byte with its bits in reverse order (the
// left pixel in bit 0).
ConvertResult horizontalBytes(const QList<QStringList> &pixelRows, int width, int height,
                              const OutputFormat &fmt, bool swapBits = false);

// Finishes the byte texts: with a delimiter of length d > 0 the first character of the
// final delimiter becomes a blank and trailing blanks go; then header + text + footer,
// trimmed of blanks at both ends and lower-cased.
// With lowerCaseAll false only the bytes are lower case; header and footer stand as
// they are.
QString finishOutput(const QString &body, const OutputFormat &fmt, bool lowerCaseAll = true);

// The text in lower case; ASCII is mapped in place, other letters by Unicode.
QString lowerCased(QString text);

} // namespace convert
