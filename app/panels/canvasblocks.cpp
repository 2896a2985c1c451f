/*
 * Turns the canvas picture into a picture of screen pixels that can be painted without scaling.
 * blocksOf compares the look with the last one; newLook then lays out the block starts and grid
 * lines, or changedPixels finds what differs from m_drawn, and draw fills that part of m_blocks.
 * The pictures handed in must have 32-bit pixels, because rows are read as QRgb.
 */
#include "app/panels/canvasblocks.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cstring>

namespace {
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;

// A grid line: grey 128 over the pixel at 96/255, light on white and dark on black.
struct GridTint
{
    std::array<uchar, 256> channel{};
    GridTint()
    {
        // Blends each channel value once, with 127 added to round to the nearest: 0 becomes 48 and
        // 255 becomes 207.
        for (int v = 0; v < 256; ++v)
            channel[std::size_t(v)] = uchar((v * (255 - 96) + 128 * 96 + 127) / 255);
    }
    QRgb operator()(QRgb c) const
    {
        return qRgb(channel[std::size_t(qRed(c))], channel[std::size_t(qGreen(c))],
                    channel[std::size_t(qBlue(c))]);
    }
};
const GridTint kTint;

// Block starts for n LCD pixels of k device-independent pixels each, in screen pixels,
// and for every screen pixel whether a grid line runs there.
void layBlocks(int n, int k, qreal scale, bool grid, std::vector<int> &start,
               std::vector<bool> &line)
{
    start.resize(std::size_t(n) + 1);
    // Each start is rounded from the full product, so errors do not add up and neighbouring blocks
    // meet without gaps. With k = 3 at scale 1.25 the starts are 0, 4, 8 and 11: blocks of 4, 4
    // and 3 screen pixels.
    for (int i = 0; i <= n; ++i)
        start[std::size_t(i)] = qRound(i * k * scale);
    line.assign(std::size_t(start.back()), false);
    // Begins at 1 and stops before n, so the outer edge of the box gets no line.
    for (int i = 1; grid && i < n; ++i)
        line[std::size_t(start[std::size_t(i)])] = true;
}
} // namespace

const QImage &CanvasBlocks::blocksOf(const QImage &canvas, const Look &look)
{
    const bool fresh = !(look == m_look) || m_blocks.isNull();
    if (fresh)
        newLook(look);
    const int columns = int(m_columnStart.size()) - 1;
    const int rows = int(m_rowStart.size()) - 1;
    // A comparison needs two pictures of equal size, so a new canvas size means drawing
    // everything, as does a new look.
    if (fresh || m_drawn.size() != canvas.size())
        draw(canvas, QRect(0, 0, columns, rows));
    else if (const QRect changed = changedPixels(canvas); changed.isValid())
        draw(canvas, changed);
    // QImage shares its pixels until one side writes, so this costs no copy, and the next write to
    // the canvas detaches it from m_drawn.
    m_drawn = canvas;
    return m_blocks;
}

void CanvasBlocks::newLook(const Look &look)
{
    m_look = look;
    // Keeps the divisions below from dividing by zero.
    const int k = std::max(1, look.pixelSize);
    layBlocks(look.box.width() / k, k, look.scale, look.grid, m_columnStart, m_lineColumn);
    layBlocks(look.box.height() / k, k, look.scale, look.grid, m_rowStart, m_lineRow);
    // The new image's pixels are undefined until blocksOf draws the whole box, which it does after
    // each call of this method.
    m_blocks = QImage(m_columnStart.back(), m_rowStart.back(), QImage::Format_RGB32);
}

// The LCD pixels that differ from the picture drawn last.
QRect CanvasBlocks::changedPixels(const QImage &canvas) const
{
    // Shared pixels mean that nothing was written since the last drawing, which spares the
    // comparison row by row.
    if (canvas.constBits() == m_drawn.constBits())
        return {};
    QRect changed;
    const int width = canvas.width();
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *now = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        const auto *was = reinterpret_cast<const QRgb *>(m_drawn.constScanLine(y));
        if (std::memcmp(now, was, std::size_t(width) * sizeof(QRgb)) == 0)
            continue;
        int left = 0, right = width - 1;
        // Neither loop needs a bounds check: memcmp has just found a difference in this row.
        while (now[left] == was[left])
            ++left;
        while (now[right] == was[right])
            --right;
        // Grows one bounding box: changes at (2, 1) and (50, 9) give 49 x 9 pixels, and the
        // unchanged ones between are redrawn too.
        changed |= QRect(left, y, right - left + 1, 1);
    }
    return changed;
}

void CanvasBlocks::draw(const QImage &canvas, const QRect &pixels)
{
    const int columns = int(m_columnStart.size()) - 1;
    const int rows = int(m_rowStart.size()) - 1;
    // A loaded picture may be larger than the box; what lies outside has no block to draw.
    const QRect area = pixels & QRect(0, 0, columns, rows);
    if (area.isEmpty())
        return;
    const int from = m_columnStart[std::size_t(area.left())];
    const int to = m_columnStart[std::size_t(area.right()) + 1];
    // One screen row is built in two forms, with and without a horizontal grid line, and then
    // copied to every screen row of the block.
    std::vector<QRgb> plain(std::size_t(to - from)), lined(std::size_t(to - from));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Beside a loaded picture smaller than the box the canvas is white.
        const auto *source =
            y < canvas.height() ? reinterpret_cast<const QRgb *>(canvas.constScanLine(y)) : nullptr;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = source && x < canvas.width() ? source[x] | 0xFF000000u : kWhitePixel;
            const QRgb tinted = kTint(c);
            const auto begin = std::size_t(m_columnStart[std::size_t(x)] - from);
            const auto end = std::size_t(m_columnStart[std::size_t(x) + 1] - from);
            std::fill(plain.begin() + std::ptrdiff_t(begin), plain.begin() + std::ptrdiff_t(end),
                      c);
            std::fill(lined.begin() + std::ptrdiff_t(begin), lined.begin() + std::ptrdiff_t(end),
                      tinted);
            // The line table counts from the left edge of the box, the row buffers from the
            // changed area, hence the offset. The lined form is tinted already.
            if (m_lineColumn[begin + std::size_t(from)])
                plain[begin] = tinted;
        }
        for (int s = m_rowStart[std::size_t(y)]; s < m_rowStart[std::size_t(y) + 1]; ++s) {
            const std::vector<QRgb> &row = m_lineRow[std::size_t(s)] ? lined : plain;
            std::memcpy(reinterpret_cast<QRgb *>(m_blocks.scanLine(s)) + from, row.data(),
                        row.size() * sizeof(QRgb));
        }
    }
}
