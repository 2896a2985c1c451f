#include "app/appstyle.h"

#include <QGroupBox>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {
QIcon overflowArrow(const QColor &colour)
{
    QPixmap arrow(16, 16);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.6));
    for (double x : {4.0, 8.5}) {
        QPainterPath chevron;
        chevron.moveTo(x, 4);
        chevron.lineTo(x + 3.5, 8);
        chevron.lineTo(x, 12);
        p.drawPath(chevron);
    }
    return QIcon(arrow);
}

// The overflow arrow, drawn when it is first shown: the menu bar asks for it as soon as
// it is made, while the window is built, and mostly never shows it.
class OverflowArrowEngine : public QIconEngine
{
public:
    explicit OverflowArrowEngine(const QColor &colour) : m_colour(colour) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        arrow().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return arrow().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return arrow().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return arrow().availableSizes(mode, state);
    }
    QIconEngine *clone() const override { return new OverflowArrowEngine(*this); }

private:
    const QIcon &arrow()
    {
        if (m_arrow.isNull())
            m_arrow = overflowArrow(m_colour);
        return m_arrow;
    }

    QColor m_colour;
    QIcon m_arrow;
};

// The corners of Fusion's group box frame, 6 x 6 pixels each (top left, top right; bottom
// left, bottom right), as the toolkit's own picture of it has them. Its edges are the
// corners' inner rows and columns drawn along, its middle the corners' inner pixel.
constexpr int kCorner = 6;
constexpr std::array<QRgb, 144> kFrameCorners{
    0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff,
    0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x0d272727, 0x345d5d5d, 0x346c6c6c,
    0x32757575, 0x32757575, 0x32757575, 0x32757575, 0x32757575, 0x346c6c6c, 0x37666666, 0x0c151515,
    0x00ffffff, 0x39626262, 0x1f5a5a5a, 0x0a000000, 0x08000000, 0x07000000, 0x07000000, 0x07000000,
    0x08000000, 0x0a000000, 0x1e5e5e5e, 0x355b5b5b, 0x00ffffff, 0x346c6c6c, 0x09000000, 0x03000000,
    0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x09000000, 0x346c6c6c,
    0x00ffffff, 0x32757575, 0x08000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
    0x03000000, 0x03000000, 0x08000000, 0x32757575, 0x00ffffff, 0x32757575, 0x07000000, 0x03000000,
    0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575,
    0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
    0x03000000, 0x03000000, 0x07000000, 0x32757575, 0x00ffffff, 0x32757575, 0x07000000, 0x03000000,
    0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575,
    0x00ffffff, 0x32757575, 0x08000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
    0x03000000, 0x03000000, 0x08000000, 0x32757575, 0x00ffffff, 0x346c6c6c, 0x09000000, 0x03000000,
    0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x09000000, 0x346c6c6c,
    0x00ffffff, 0x355b5b5b, 0x1e5e5e5e, 0x0a000000, 0x08000000, 0x07000000, 0x07000000, 0x07000000,
    0x08000000, 0x0a000000, 0x1f5a5a5a, 0x39626262, 0x00ffffff, 0x0c151515, 0x37666666, 0x346c6c6c,
    0x32757575, 0x32757575, 0x32757575, 0x32757575, 0x32757575, 0x346c6c6c, 0x345d5d5d, 0x0d272727,
};

QRgb cornerPixel(int x, int y)
{
    return kFrameCorners[std::size_t(y * 2 * kCorner + x)];
}

const QImage &frameCorners()
{
    static const QImage corners = [] {
        QImage image(2 * kCorner, 2 * kCorner, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, cornerPixel(x, y));
        }
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }();
    return corners;
}

// The raster engine shares a fill of 96 rows or more (more exactly, of as many row pieces)
// out among the global thread pool's threads and waits for them all; for the thin, faint
// fills of a frame or a scroll bar the hand-over costs far more than the fill itself
// (about two milliseconds in all at the first paint). Tall pieces are drawn in bands of
// fewer rows, each on the painting thread, to the same pixels.
constexpr int kMostSerialRows = 95;
// A group box's rows may be cut in pieces by its opaque children (lists, text windows):
// its bands leave room for five pieces a row.
constexpr int kBandRows = 16;

// Calls draw(top, rows) for each band of at most `band` of `height` rows from `top` down.
template <typename Draw> void inBands(int top, int height, Draw draw, int band = kBandRows)
{
    for (int y = 0; y < height; y += band)
        draw(top + y, std::min(band, height - y));
}

// Fusion's group box frame in `frame`: the corners as they are, each edge its corners'
// inner row or column drawn along it as the picture stretched would give it, the middle
// one tint.
void drawGroupBoxFrame(QPainter *painter, const QRect &frame)
{
    const int inner = kCorner - 1; // the corner's row or column that runs along the edge
    const int right = frame.right() - inner, bottom = frame.bottom() - inner;
    const int across = frame.width() - 2 * kCorner, down = frame.height() - 2 * kCorner;
    const int left = frame.left(), top = frame.top();
    const QImage &corners = frameCorners();
    painter->drawImage(frame.topLeft(), corners, QRect(0, 0, kCorner, kCorner));
    painter->drawImage(QPoint(right, top), corners, QRect(kCorner, 0, kCorner, kCorner));
    painter->drawImage(QPoint(left, bottom), corners, QRect(0, kCorner, kCorner, kCorner));
    painter->drawImage(QPoint(right, bottom), corners, QRect(kCorner, kCorner, kCorner, kCorner));
    // Along the top and down the left side each line of an edge is one tint: a plain fill
    // is quicker than the stretched picture. Along the bottom and the right the toolkit's
    // stretching blends the corners' faint line one shade lighter than a fill does, so
    // there it stays.
    for (int i = 0; i < kCorner && across > 0; ++i)
        painter->fillRect(left + kCorner, top + i, across, 1,
                          QColor::fromRgba(cornerPixel(inner, i)));
    if (across > 0)
        painter->drawImage(QRect(left + kCorner, bottom, across, kCorner), corners,
                           QRect(inner, kCorner, 1, kCorner));
    if (down <= 0)
        return;
    // The right edge is stretched in one piece, how the toolkit samples its last rows
    // depending on the length it is stretched to, and drawn band by band through a clip;
    // no child covers it, so its bands can be longer.
    inBands(
        top + kCorner, down,
        [&](int y, int rows) {
            painter->save();
            painter->setClipRect(QRect(right, y, kCorner, rows), Qt::IntersectClip);
            painter->drawImage(QRect(right, top + kCorner, kCorner, down), corners,
                               QRect(kCorner, inner, kCorner, 1));
            painter->restore();
        },
        kMostSerialRows);
    const QColor middle = QColor::fromRgba(cornerPixel(inner, inner));
    inBands(top + kCorner, down, [&](int y, int rows) {
        for (int i = 0; i < kCorner; ++i)
            painter->fillRect(left + i, y, 1, rows, QColor::fromRgba(cornerPixel(i, inner)));
        if (across > 0)
            painter->fillRect(left + kCorner, y, across, rows, middle);
    });
}
} // namespace

AppStyle::AppStyle()
    : m_fusion(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
{
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    if (element != PE_FrameGroupBox || !m_fusion) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Where Fusion puts the frame: below the title, or 3 pixels down in a box without one.
    constexpr int kTopMargin = 3;
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    const int top = box && !box->isCheckable() && box->title().isEmpty()
                        ? kTopMargin
                        : qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                               option->fontMetrics.height()) +
                              kTopMargin;
    const QRect frame = option->rect.adjusted(0, top, 0, 0);
    if (frame.width() < 2 * kCorner || frame.height() < 2 * kCorner) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    drawGroupBoxFrame(painter, frame);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    if (control != CC_ScrollBar || !m_fusion || option->rect.height() <= kMostSerialRows ||
        !drawScrollBarInBands(option, painter, widget))
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// A tall scroll bar drawn band by band on pictures of its own, each put in its place: the
// style's own clipping inside a scroll bar rules out bands clipped on the painter. Fusion
// covers the whole scroll bar with its groove first, so a band drawn on a clear picture
// holds the same pixels as drawn in place. Only where the painter puts the pictures
// unchanged: whole pixels, no scaling, full opacity.
bool AppStyle::drawScrollBarInBands(const QStyleOptionComplex *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const QTransform &transform = painter->transform();
    if (!(option->subControls & SC_ScrollBarGroove) ||
        styleHint(SH_ScrollBar_Transient, option, widget) ||
        transform.type() > QTransform::TxTranslate || transform.dx() != int(transform.dx()) ||
        transform.dy() != int(transform.dy()) || painter->opacity() < 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter->device()->devicePixelRatioF() != 1.0)
        return false;
    const QRect rect = option->rect;
    const int bands = (rect.height() + kMostSerialRows - 1) / kMostSerialRows;
    inBands(
        rect.top(), rect.height(),
        [&](int top, int rows) {
            QImage band(rect.width(), rows, QImage::Format_ARGB32_Premultiplied);
            band.fill(Qt::transparent);
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.translate(-rect.left(), -top);
            QProxyStyle::drawComplexControl(CC_ScrollBar, option, &bandPainter, widget);
            bandPainter.end();
            painter->drawImage(QPoint(rect.left(), top), band);
        },
        (rect.height() + bands - 1) / bands);
    return true;
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                             const QWidget *widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton)
        return QIcon(new OverflowArrowEngine(widget ? widget->palette().color(QPalette::ButtonText)
                                                    : QColor(Qt::black)));
    return QProxyStyle::standardIcon(icon, option, widget);
}
