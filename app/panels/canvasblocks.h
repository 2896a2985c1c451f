#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

// The canvas as the screen shows it: every LCD pixel a block of k x k device-independent
// pixels, made of whole screen pixels at the desktop's scale, with a light line on the
// first screen row and column of every block but the outer ones when the grid is on.
// Kept from one paint to the next, it redraws only the LCD pixels that changed, so a
// paint is a plain copy of screen pixels.
class CanvasBlocks
{
public:
    struct Look
    {
        QSize box; // device-independent pixels
        int pixelSize = 2;
        qreal scale = 1; // screen pixels per device-independent pixel
        bool grid = false;
        bool operator==(const Look &o) const
        {
            return box == o.box && pixelSize == o.pixelSize && scale == o.scale && grid == o.grid;
        }
    };

    // The blocks for the canvas picture in this look, in screen pixels.
    const QImage &blocksOf(const QImage &canvas, const Look &look);

private:
    void newLook(const Look &look);
    QRect changedPixels(const QImage &canvas) const;
    void draw(const QImage &canvas, const QRect &pixels);

    Look m_look;
    QImage m_drawn;  // the canvas picture the blocks show
    QImage m_blocks; // screen pixels
    // For every screen column and row: whether a grid line runs there.
    std::vector<bool> m_lineColumn, m_lineRow;
    // Where each LCD column's and row's block starts, one more for the end.
    std::vector<int> m_columnStart, m_rowStart;
};
