#include "canvas/lcdcanvas.h"

#include "canvas/shapes.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace canvas {

namespace {
QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    return image;
}
} // namespace

LcdCanvas::LcdCanvas(int width, int height)
    : m_image(whiteImage(width, height)), m_disc(discRows(m_penWidth))
{
}

void LcdCanvas::setPenWidth(int width)
{
    m_penWidth = width < 1 ? 1 : width;
    m_disc = discRows(m_penWidth);
}

qint64 LcdCanvas::colorAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return kOutsideGrid;
    return reinterpret_cast<const QRgb *>(m_image.constScanLine(y))[x] & 0xFFFFFF;
}

QVector<QPoint> discOffsets(int w)
{
    QVector<QPoint> offsets;
    if (w <= 1) {
        offsets.append(QPoint(0, 0));
        return offsets;
    }
    // Pixel centres of a w x w block around the centre pixel; keep those whose centre
    // lies inside the circle of diameter w. For even w the block reaches one pixel
    // further to the top left than to the bottom right.
    const int lo = -(w / 2);
    const double centre = (w % 2 == 0) ? -0.5 : 0.0;
    const double r2 = (w / 2.0) * (w / 2.0);
    for (int dy = lo; dy < lo + w; ++dy) {
        for (int dx = lo; dx < lo + w; ++dx) {
            const double ex = dx - centre;
            const double ey = dy - centre;
            if (ex * ex + ey * ey <= r2)
                offsets.append(QPoint(dx, dy));
        }
    }
    return offsets;
}

// The disc as rows of pixels, each row one run from its left to its right offset.
std::vector<LcdCanvas::DiscRow> LcdCanvas::discRows(int w)
{
    std::vector<DiscRow> rows;
    for (const QPoint &o : discOffsets(w)) {
        if (rows.empty() || rows.back().dy != o.y())
            rows.push_back({o.y(), o.x(), o.x()});
        rows.back().left = std::min(rows.back().left, o.x());
        rows.back().right = std::max(rows.back().right, o.x());
    }
    return rows;
}

void LcdCanvas::paintRun(int y, int left, int right, QRect &changed)
{
    left = std::max(0, left);
    right = std::min(m_image.width() - 1, right);
    if (y < 0 || y >= m_image.height() || left > right)
        return;
    auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(y));
    std::fill(line + left, line + right + 1, 0xFF000000 | m_penColor);
    changed |= QRect(left, y, right - left + 1, 1);
}

void LcdCanvas::stamp(int cx, int cy, QRect &changed)
{
    for (const DiscRow &row : m_disc)
        paintRun(cy + row.dy, cx + row.left, cx + row.right, changed);
}

QRect LcdCanvas::plotDot(QPointF p)
{
    m_position = p;
    QRect changed;
    stamp(int(std::floor(p.x())), int(std::floor(p.y())), changed);
    return changed;
}

namespace {
// Cuts the segment a-b down to its part inside r (Liang-Barsky); false when none is.
bool clipSegment(QPointF &a, QPointF &b, const QRectF &r)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // Ends inside stay exactly as given, so their pixels are the pointer's own.
    const QPointF start = a;
    if (t0 > 0)
        a = start + t0 * QPointF(dx, dy);
    if (t1 < 1)
        b = start + t1 * QPointF(dx, dy);
    return true;
}
} // namespace

QRect LcdCanvas::plotLineTo(QPointF p)
{
    QPointF from = m_position;
    QPointF to = p;
    m_position = p;
    QRect changed;
    if (!std::isfinite(from.x()) || !std::isfinite(from.y()) || !std::isfinite(to.x()) ||
        !std::isfinite(to.y()))
        return changed;
    // Only the part of the line whose dots can reach the grid is walked, so a pointer far
    // outside the canvas costs nothing.
    const double margin = m_penWidth + 1;
    const QRectF reach(-margin, -margin, m_image.width() + 2 * margin,
                       m_image.height() + 2 * margin);
    if (!clipSegment(from, to, reach))
        return changed;
    return stampPixels(linePixels(QPoint(int(std::floor(from.x())), int(std::floor(from.y()))),
                                  QPoint(int(std::floor(to.x())), int(std::floor(to.y())))));
}

QRect LcdCanvas::stampPixels(const std::vector<QPoint> &pixels)
{
    QRect changed;
    for (const QPoint &p : pixels)
        stamp(p.x(), p.y(), changed);
    return changed;
}

QRect LcdCanvas::paintSpans(const std::vector<Span> &spans)
{
    QRect changed;
    for (const Span &s : spans)
        paintRun(s.y, s.left, s.right, changed);
    return changed;
}

int LcdCanvas::lineHeight() const
{
    QFont font = m_font;
    font.setStyleStrategy(QFont::NoAntialias);
    return QFontMetrics(font, &m_image).height();
}

QRect LcdCanvas::printText(const QString &text)
{
    QFont font = m_font;
    font.setStyleStrategy(QFont::NoAntialias);
    const int x0 = static_cast<int>(std::floor(m_position.x()));
    const int y0 = static_cast<int>(std::floor(m_position.y()));
    QRect changed;
    if (!text.isEmpty()) {
        // Render into a transparent mask the size of the grid first and copy only covered
        // pixels, so the canvas gets the pen colour or nothing, whatever the font engine
        // does; text beyond the grid costs nothing, however long it is.
        const QFontMetrics metrics(font, &m_image);
        QImage mask(m_image.size(), QImage::Format_ARGB32);
        mask.setDotsPerMeterX(m_image.dotsPerMeterX());
        mask.setDotsPerMeterY(m_image.dotsPerMeterY());
        mask.fill(Qt::transparent);
        {
            QPainter painter(&mask);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(x0, y0 + metrics.ascent()), text);
        }
        const QRgb argb = 0xFF000000 | m_penColor;
        for (int y = 0; y < mask.height(); ++y) {
            const auto *src = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            auto *dst = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = 0; x < mask.width(); ++x) {
                if (qAlpha(src[x]) < 128)
                    continue;
                dst[x] = argb;
                changed |= QRect(x, y, 1, 1);
            }
        }
    }
    m_position = QPointF(0, m_position.y() + lineHeight());
    return changed;
}

void LcdCanvas::clear()
{
    m_image.fill(QColor(255, 255, 255));
    m_position = QPointF(0, 0);
}

void LcdCanvas::loadPicture(const QImage &picture)
{
    QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // Alpha carries no meaning on the LCD; keep the grid opaque. The file's resolution
    // is dropped too: the font size alone decides how large placed text is.
    const QImage fresh = whiteImage(1, 1);
    if (rgb.isNull())
        rgb = fresh;
    rgb.setDotsPerMeterX(fresh.dotsPerMeterX());
    rgb.setDotsPerMeterY(fresh.dotsPerMeterY());
    m_image = rgb;
}

void LcdCanvas::restore(const QImage &image, QPointF position)
{
    m_image = image;
    m_position = position;
}

void LcdCanvas::resize(int width, int height)
{
    if (width == m_image.width() && height == m_image.height())
        return;
    QImage next = whiteImage(width, height);
    const int w = std::min(width, m_image.width());
    const int h = std::min(height, m_image.height());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb *>(m_image.constScanLine(y)), w,
                    reinterpret_cast<QRgb *>(next.scanLine(y)));
    m_image = next;
}

} // namespace canvas
