#pragma once

#include "canvas/lcdcanvas.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

namespace canvas {

// The pixels of Bresenham's line from one pixel to another, both ends included, in
// order from `from`; each pixel touches the one before across an edge or a corner.
std::vector<QPoint> linePixels(QPoint from, QPoint to);

// The end of a line moved so that the line runs across, down or at 45 degrees, which
// ever of these is nearest to the line from `from` to `to`.
QPoint straightenedEnd(QPoint from, QPoint to);
// The corner of a box moved so that the box from `from` is square, as large as the
// larger side of the box from `from` to `to`, on the side where `to` lies.
QPoint squaredCorner(QPoint from, QPoint to);

// The box of whole pixels with these two corners, both included.
QRect boxOf(QPoint a, QPoint b);

// The outline of the largest ellipse inside the box (every pixel of the box's edges is
// reached at least once where the ellipse meets it), without repeats; symmetric about
// both middle lines of the box.
std::vector<QPoint> ellipseOutline(const QRect &box);

// A rectangle or ellipse in the box as runs of pixels: its outline `width` pixels thick
// inside the box, or the whole shape when filled.
std::vector<Span> rectangleSpans(const QRect &box, int width, bool filled);
std::vector<Span> ellipseSpans(const QRect &box, int width, bool filled);

// The 4-connected area of the colour of `seed` in the picture, as runs of pixels;
// nothing for a seed outside the picture.
std::vector<Span> areaOf(const QImage &picture, QPoint seed);

enum class ShapeKind
{
    Line,
    Rectangle,
    Ellipse
};

// A shape as the user dragged it: from the pixel of the press to the pixel of the
// release. `constrained` keeps a line at 0, 45 or 90 degrees and makes a box square;
// `filled` fills a rectangle or ellipse.
struct Shape
{
    ShapeKind kind = ShapeKind::Line;
    QPoint from;
    QPoint to;
    bool constrained = false;
    bool filled = false;
};

// Draws the shape in the canvas's pen colour, lines and outlines as wide as the pen.
// Returns the pixels that changed.
QRect drawShape(LcdCanvas &canvas, const Shape &shape);

// The 4-connected area of the colour at `seed` takes the pen colour. Returns the pixels
// that changed: none when the area has the pen colour already or the seed is outside.
QRect fillArea(LcdCanvas &canvas, QPoint seed);

} // namespace canvas
