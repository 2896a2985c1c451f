#include "picture/svgdraw.h"

#include <QElapsedTimer>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextItem>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace picture {

namespace {

// What the raster engine spends, measured on this program's hostile and ordinary
// pictures (Release build): on each pixel a fill or line covers, on each point of a path,
// on each call, on each crossing of an edge and a scanline, and on each dash for each
// pixel of its width. The estimate errs high.
constexpr double kNsPerPixel = 1.0;
constexpr double kNsPerPoint = 40.0;
constexpr double kNsPerCall = 500.0;
constexpr double kNsPerDashPixel = 1500.0;
constexpr double kNsPerCrossing = 2.0;
constexpr double kNsPerCrowdedCrossing = 1.3; // for each other crossing on its scanline
constexpr double kCrowdedScanline = 1000;     // up to this many

// A paint engine that draws nothing and adds up what each call would cost.
class CostEngine : public QPaintEngine
{
public:
    CostEngine(QSize size, const QElapsedTimer &clock)
        : QPaintEngine(AllFeatures), m_device(QPoint(0, 0), size), m_clock(clock)
    {
    }

    double cost() const { return m_cost; }
    bool late() const { return m_late; }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState &current) override
    {
        const DirtyFlags dirty = current.state();
        if (dirty & DirtyPen)
            m_pen = current.pen();
        if (dirty & DirtyBrush)
            m_brush = current.brush();
        if (dirty & DirtyTransform)
            m_transform = current.transform();
    }

    void drawPath(const QPainterPath &path) override { addShape(path, true); }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        if (count > 0) {
            path.moveTo(points[0]);
            for (int i = 1; i < count; ++i)
                path.lineTo(points[i]);
            if (mode != PolylineMode)
                path.closeSubpath();
        }
        addShape(path, mode != PolylineMode);
    }

    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        QVector<QPointF> real(count);
        for (int i = 0; i < count; ++i)
            real[i] = points[i];
        drawPolygon(real.constData(), count, mode);
    }

    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { addArea(r); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        addArea(r);
    }
    void drawTiledPixmap(const QRectF &r, const QPixmap &, const QPointF &) override { addArea(r); }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        addArea(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    }

private:
    // The pixels of the device that a rectangle (in the painter's coordinates) covers.
    double deviceArea(const QRectF &r) const
    {
        const QRectF covered = m_transform.mapRect(r).intersected(m_device);
        return covered.isValid() ? covered.width() * covered.height() : 0.0;
    }

    void addArea(const QRectF &r)
    {
        tick();
        m_cost += kNsPerPixel * deviceArea(r);
    }

    // The rasterizer's work on a path: each edge on each scanline of the device it
    // crosses, each crossing dearer the more share its scanline: a path that crosses
    // itself a thousand times on every scanline costs over a microsecond a crossing.
    double scanCost(const QPainterPath &path, double edgesPerScanline) const
    {
        double crossings = 0;
        const double height = m_device.height();
        QPointF last;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF p = m_transform.map(QPointF(e.x, e.y));
            if (!e.isMoveTo()) {
                const double top = std::max(std::min(p.y(), last.y()), 0.0);
                const double bottom = std::min(std::max(p.y(), last.y()), height);
                crossings += std::max(bottom - top, 0.0) * edgesPerScanline + 1;
            }
            last = p;
        }
        const double perScanline = crossings / std::max(height, 1.0);
        return crossings *
               (kNsPerCrossing + kNsPerCrowdedCrossing * std::min(perScanline, kCrowdedScanline));
    }

    void addShape(const QPainterPath &path, bool filled)
    {
        tick();
        m_cost += kNsPerPoint * path.elementCount();
        const QRectF bounds = path.controlPointRect();
        if (filled && m_brush.style() != Qt::NoBrush) {
            m_cost += kNsPerPixel * deviceArea(bounds);
            m_cost += scanCost(path, 1);
        }
        if (m_pen.style() == Qt::NoPen)
            return;
        const double scale = std::sqrt(std::abs(m_transform.determinant()));
        const double width = m_pen.widthF();
        const double deviceWidth = m_pen.isCosmetic() ? std::max(width, 1.0) : width * scale;
        // Half the width, in the painter's coordinates.
        const double half =
            m_pen.isCosmetic() ? (scale > 0 ? deviceWidth / 2 / scale : 0.0) : width / 2;
        m_cost += kNsPerPixel * deviceArea(bounds.adjusted(-half, -half, half, half));
        // A line's outline has two edges for each of its segments.
        m_cost += scanCost(path, 2);
        if (m_pen.style() == Qt::SolidLine)
            return;
        // The dash pattern is in widths of the line; a line of no width is dashed as one
        // pixel wide.
        const QVector<qreal> pattern = m_pen.dashPattern();
        const double period =
            std::accumulate(pattern.begin(), pattern.end(), 0.0) * (width > 0 ? width : 1.0);
        if (period <= 0)
            return;
        const double length = m_pen.isCosmetic() ? m_transform.map(path).length() : path.length();
        const double dashes = length / period;
        const double dashWidth =
            std::min(std::max(deviceWidth, 1.0), double(m_device.width() + m_device.height()));
        m_cost += kNsPerDashPixel * dashes * dashWidth;
    }

    void tick()
    {
        ++m_calls;
        m_cost += kNsPerCall;
        if ((m_calls & 63) == 0 && m_clock.elapsed() > qint64(kMaxSvgTrialSeconds * 1000))
            m_late = true;
    }

    QRectF m_device;
    const QElapsedTimer &m_clock;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    double m_cost = 0;
    qint64 m_calls = 0;
    bool m_late = false;
};

// A device of a size that draws nothing, with an image's resolution, so that text is
// laid out at the size it is drawn.
class CostDevice : public QPaintDevice
{
public:
    CostDevice(QSize size, const QElapsedTimer &clock) : m_size(size), m_engine(size, clock) {}

    QPaintEngine *paintEngine() const override { return &m_engine; }
    const CostEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_like.logicalDpiX());
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_like.logicalDpiY());
        case PdmNumColors:
            return 0;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_like.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_like.logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    QImage m_like{1, 1, QImage::Format_ARGB32_Premultiplied};
    mutable CostEngine m_engine;
};

} // namespace

SvgDrawing::SvgDrawing(const QByteArray &document)
    : m_renderer(std::make_unique<QSvgRenderer>(document))
{
}

SvgDrawing::~SvgDrawing() = default;

bool SvgDrawing::isValid() const
{
    return m_renderer->isValid();
}

QSize SvgDrawing::size() const
{
    return m_renderer->defaultSize();
}

QSize SvgDrawing::finalSize(QSize scaled) const
{
    return scaled.isValid() && !size().isEmpty() ? scaled : size();
}

double SvgDrawing::cost(QSize scaled) const
{
    const QSize final = finalSize(scaled);
    if (final.isEmpty())
        return 0;
    QElapsedTimer clock;
    clock.start();
    CostDevice device(final, clock);
    QPainter painter(&device);
    m_renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(final)));
    painter.end();
    if (device.engine().late() || clock.elapsed() > qint64(kMaxSvgTrialSeconds * 1000))
        return -1;
    return device.engine().cost();
}

common::Result<QImage> SvgDrawing::draw(QSize scaled) const
{
    const double estimate = cost(scaled);
    // Not a number, from coordinates that are none, is refused too.
    if (!(estimate >= 0 && estimate <= kMaxSvgDrawCost))
        return common::Status::failure(QStringLiteral("drawing it takes too long"));
    const QSize final = finalSize(scaled);
    if (final.isEmpty())
        return QImage();
    QImage image(final, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return common::Status::failure(QStringLiteral("not enough memory to draw it"));
    image.fill(Qt::transparent);
    QPainter painter(&image);
    m_renderer->render(&painter, QRectF(QPointF(0, 0), QSizeF(final)));
    painter.end();
    return image;
}

} // namespace picture
