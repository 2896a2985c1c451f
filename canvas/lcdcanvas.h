#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QVector>

#include <vector>

namespace canvas {

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;
// What a read outside the grid gives: not black, and not any colour of the grid.
constexpr qint64 kOutsideGrid = -1;

// A run of pixels of one row, from its left to its right pixel, both included.
struct Span
{
    int y, left, right;
};

// The LCD-sized picture: a grid of 24-bit colours, origin top left, one unit per
// LCD pixel. Only exact black counts as a set pixel. Holds the pen, the current
// drawing position and the font for placed text.
class LcdCanvas
{
public:
    LcdCanvas(int width, int height);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // 24-bit colour at (x, y), or kOutsideGrid for a position outside the grid.
    qint64 colorAt(int x, int y) const;
    bool isBlack(int x, int y) const { return colorAt(x, y) == kBlack; }

    // The grid as an RGB32 image (alpha always 255).
    const QImage &image() const { return m_image; }

    QRgb penColor() const { return m_penColor; }
    void setPenColor(QRgb color) { m_penColor = color & 0xFFFFFF; }
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width);

    QPointF position() const { return m_position; }
    void setPosition(QPointF p) { m_position = p; }

    const QFont &font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    // Plots a filled disc of pen width at the pixel containing p, in the pen colour;
    // p becomes the current position. Returns the pixels that changed (may be empty).
    QRect plotDot(QPointF p);

    // Joins the current position to p with a line of dots: a disc of pen width on every
    // pixel of the straight line from the pixel of the current position to the pixel of
    // p, both ends included, so that consecutive pointer positions leave a connected
    // stroke. p becomes the current position. Returns the pixels that changed.
    QRect plotLineTo(QPointF p);

    // A dot of the pen on each of these pixels. Returns the pixels that changed.
    QRect stampPixels(const std::vector<QPoint> &pixels);
    // The runs take the pen colour, as far as they lie on the grid. Returns the pixels
    // that changed.
    QRect paintSpans(const std::vector<Span> &spans);

    // Draws text with its top-left corner at the current position, in the canvas font
    // and pen colour, without smoothing: every pixel is the pen colour or unchanged.
    // Then moves the position to x = 0, one line lower. Returns the changed area.
    QRect printText(const QString &text);

    // Line height of the canvas font, in canvas pixels.
    int lineHeight() const;

    // White grid, position (0, 0); pen and font unchanged.
    void clear();

    // The picture becomes the whole canvas, at its own size.
    void loadPicture(const QImage &picture);

    // Puts back a picture and position read from this canvas earlier (undo and redo).
    void restore(const QImage &image, QPointF position);

    // Changes the grid to width x height, keeping the pixels inside the new grid;
    // new pixels are white.
    void resize(int width, int height);

private:
    struct DiscRow
    {
        int dy, left, right;
    };
    static std::vector<DiscRow> discRows(int w);
    // The dot of the pen at pixel (cx, cy).
    void stamp(int cx, int cy, QRect &changed);
    // Pixels left to right of row y take the pen colour, as far as they are on the grid.
    void paintRun(int y, int left, int right, QRect &changed);

    QImage m_image;
    QRgb m_penColor = kBlack;
    int m_penWidth = 1;
    std::vector<DiscRow> m_disc; // the dot of the pen width
    QPointF m_position;
    QFont m_font;
};

// The pixel offsets of a filled disc of diameter w centred on pixel (0, 0).
// Width 1 is the one pixel; even widths lean to the top left.
QVector<QPoint> discOffsets(int w);

} // namespace canvas
