#include "canvas/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace canvas {

std::vector<QPoint> linePixels(QPoint from, QPoint to)
{
    std::vector<QPoint> pixels;
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), sx = x < to.x() ? 1 : -1;
    const int dy = -std::abs(to.y() - y), sy = y < to.y() ? 1 : -1;
    pixels.reserve(std::size_t(std::max(dx, -dy)) + 1);
    int error = dx + dy;
    for (;;) {
        pixels.emplace_back(x, y);
        if (x == to.x() && y == to.y())
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    return pixels;
}

namespace {
int signOf(int v)
{
    return v < 0 ? -1 : 1;
}
} // namespace

QPoint straightenedEnd(QPoint from, QPoint to)
{
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const double adx = std::abs(dx), ady = std::abs(dy);
    // Nearer to across or down than to the diagonal: within 22.5 degrees of the axis.
    const double tan22 = std::sqrt(2.0) - 1;
    if (ady <= adx * tan22)
        return QPoint(to.x(), from.y());
    if (adx <= ady * tan22)
        return QPoint(from.x(), to.y());
    const int d = std::max(std::abs(dx), std::abs(dy));
    return from + QPoint(signOf(dx) * d, signOf(dy) * d);
}

QPoint squaredCorner(QPoint from, QPoint to)
{
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const int side = std::max(std::abs(dx), std::abs(dy));
    return from + QPoint(signOf(dx) * side, signOf(dy) * side);
}

QRect boxOf(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

std::vector<QPoint> ellipseOutline(const QRect &box)
{
    // Bresenham's ellipse in a rectangle (after A. Zingl): the four quarters are walked
    // together from the middle row out, so the outline is symmetric by construction and
    // even sizes have their two middle rows or columns. Whole numbers throughout.
    std::vector<QPoint> pixels;
    if (box.isEmpty())
        return pixels;
    long long x0 = box.left(), x1 = box.right(), y0 = box.top(), y1;
    const long long a = x1 - x0, b = box.bottom() - box.top();
    long long b1 = b & 1;
    long long dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
    long long err = dx + dy + b1 * a * a;
    y0 += (b + 1) / 2;
    y1 = y0 - b1;
    const long long stepY = 8 * a * a, stepX = 8 * b * b;
    auto put = [&pixels](long long x, long long y) { pixels.emplace_back(int(x), int(y)); };
    do {
        put(x1, y0);
        put(x0, y0);
        put(x0, y1);
        put(x1, y1);
        const long long twice = 2 * err;
        if (twice <= dy) {
            ++y0;
            --y1;
            dy += stepY;
            err += dy;
        }
        if (twice >= dx || 2 * err > dy) {
            ++x0;
            --x1;
            dx += stepX;
            err += dx;
        }
    } while (x0 <= x1);
    // A box one or two pixels wide stops early: finish the tips at the top and bottom.
    while (y0 - y1 <= b) {
        put(x0 - 1, y0);
        put(x1 + 1, y0++);
        put(x0 - 1, y1);
        put(x1 + 1, y1--);
    }
    std::sort(pixels.begin(), pixels.end(),
              [](QPoint p, QPoint q) { return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x(); });
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    // The tips of a box one pixel wide reach past it on both sides: keep to the box.
    pixels.erase(
        std::remove_if(pixels.begin(), pixels.end(), [&box](QPoint p) { return !box.contains(p); }),
        pixels.end());
    return pixels;
}

namespace {
// Runs of the pixels, which come sorted by row and then by column.
std::vector<Span> spansOf(const std::vector<QPoint> &pixels)
{
    std::vector<Span> spans;
    for (const QPoint &p : pixels) {
        if (!spans.empty() && spans.back().y == p.y() && spans.back().right + 1 == p.x())
            spans.back().right = p.x();
        else
            spans.push_back({p.y(), p.x(), p.x()});
    }
    return spans;
}

// The whole ellipse: each row from the outline's leftmost to its rightmost pixel.
std::vector<Span> filledEllipse(const QRect &box)
{
    std::vector<Span> spans;
    for (const QPoint &p : ellipseOutline(box)) {
        if (!spans.empty() && spans.back().y == p.y())
            spans.back().right = std::max(spans.back().right, p.x());
        else
            spans.push_back({p.y(), p.x(), p.x()});
    }
    return spans;
}

// The runs of `outer` less the one run of each row that `inner` has there: an outline
// as thick as the gap between the two.
std::vector<Span> ringOf(const std::vector<Span> &outer, const std::vector<Span> &inner)
{
    std::vector<Span> ring;
    auto hole = inner.begin();
    for (const Span &s : outer) {
        while (hole != inner.end() && hole->y < s.y)
            ++hole;
        if (hole == inner.end() || hole->y != s.y) {
            ring.push_back(s);
            continue;
        }
        if (hole->left > s.left)
            ring.push_back({s.y, s.left, std::min(s.right, hole->left - 1)});
        if (hole->right < s.right)
            ring.push_back({s.y, std::max(s.left, hole->right + 1), s.right});
    }
    return ring;
}

std::vector<Span> filledRectangle(const QRect &box)
{
    std::vector<Span> spans;
    for (int y = box.top(); y <= box.bottom(); ++y)
        spans.push_back({y, box.left(), box.right()});
    return spans;
}
} // namespace

std::vector<Span> rectangleSpans(const QRect &box, int width, bool filled)
{
    if (box.isEmpty())
        return {};
    const QRect inner = box.adjusted(width, width, -width, -width);
    if (filled || inner.isEmpty())
        return filledRectangle(box);
    return ringOf(filledRectangle(box), filledRectangle(inner));
}

std::vector<Span> ellipseSpans(const QRect &box, int width, bool filled)
{
    if (box.isEmpty())
        return {};
    if (filled)
        return filledEllipse(box);
    if (width <= 1)
        return spansOf(ellipseOutline(box));
    const QRect inner = box.adjusted(width, width, -width, -width);
    if (inner.isEmpty())
        return filledEllipse(box);
    return ringOf(filledEllipse(box), filledEllipse(inner));
}

std::vector<Span> areaOf(const QImage &picture, QPoint seed)
{
    std::vector<Span> spans;
    const int w = picture.width(), h = picture.height();
    if (seed.x() < 0 || seed.y() < 0 || seed.x() >= w || seed.y() >= h)
        return spans;
    auto row = [&picture](int y) {
        return reinterpret_cast<const QRgb *>(picture.constScanLine(y));
    };
    const QRgb colour = row(seed.y())[seed.x()] & 0xFFFFFF;
    std::vector<unsigned char> taken(std::size_t(w) * std::size_t(h), 0);
    auto open = [&](int x, int y) {
        return !taken[std::size_t(y) * std::size_t(w) + std::size_t(x)] &&
               (row(y)[x] & 0xFFFFFF) == colour;
    };
    // Scanline fill: take the whole run of a seed, then seed the runs above and below
    // that touch it across an edge (never across a corner alone).
    std::vector<QPoint> seeds{seed};
    while (!seeds.empty()) {
        const QPoint s = seeds.back();
        seeds.pop_back();
        const int y = s.y();
        if (!open(s.x(), y))
            continue;
        int left = s.x(), right = s.x();
        while (left > 0 && open(left - 1, y))
            --left;
        while (right < w - 1 && open(right + 1, y))
            ++right;
        std::fill_n(taken.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(w)) + left,
                    right - left + 1, 1);
        spans.push_back({y, left, right});
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int x = left; x <= right; ++x)
                if (open(x, ny) && (x == left || !open(x - 1, ny)))
                    seeds.emplace_back(x, ny);
        }
    }
    return spans;
}

namespace {
// Pointer positions far off the grid are brought near it: the shape's part on the grid
// hardly changes, and the work stays bounded.
constexpr int kReach = 1 << 14;
QPoint withinReach(QPoint p)
{
    return QPoint(std::clamp(p.x(), -kReach, kReach), std::clamp(p.y(), -kReach, kReach));
}
} // namespace

QRect drawShape(LcdCanvas &canvas, const Shape &shape)
{
    const QPoint from = withinReach(shape.from);
    QPoint to = withinReach(shape.to);
    switch (shape.kind) {
    case ShapeKind::Line:
        if (shape.constrained)
            to = straightenedEnd(from, to);
        return canvas.stampPixels(linePixels(from, to));
    case ShapeKind::Rectangle:
    case ShapeKind::Ellipse: {
        if (shape.constrained)
            to = squaredCorner(from, to);
        const QRect box = boxOf(from, to);
        return canvas.paintSpans(shape.kind == ShapeKind::Rectangle
                                     ? rectangleSpans(box, canvas.penWidth(), shape.filled)
                                     : ellipseSpans(box, canvas.penWidth(), shape.filled));
    }
    }
    return QRect();
}

QRect fillArea(LcdCanvas &canvas, QPoint seed)
{
    if (canvas.colorAt(seed.x(), seed.y()) == qint64(canvas.penColor()))
        return QRect();
    return canvas.paintSpans(areaOf(canvas.image(), seed));
}

} // namespace canvas
