#include "canvas/lcdcanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace canvas {

namespace {
QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    return image;
}
} // namespace

LcdCanvas::LcdCanvas(int width, int height) : m_image(whiteImage(width, height)) {}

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

QRect LcdCanvas::plotDot(QPointF p)
{
    m_position = p;
    const int cx = static_cast<int>(std::floor(p.x()));
    const int cy = static_cast<int>(std::floor(p.y()));
    QRect changed;
    const QRgb argb = 0xFF000000 | m_penColor;
    for (const QPoint &o : discOffsets(m_penWidth)) {
        const int x = cx + o.x();
        const int y = cy + o.y();
        if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
            continue;
        reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = argb;
        changed |= QRect(x, y, 1, 1);
    }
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
