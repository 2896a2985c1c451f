/*
 * Draws a monochrome picture the way an LCD module would show it. lcdFace() first reduces the
 * picture to module colours at one pixel per LCD pixel; paintLcd() then takes the zoom and the
 * nested rectangles from lcdGeometry(), paints frame and glass, and lays the enlarged face on the
 * grid. The widget holds just the last face and colours passed to showFace() and paints from them
 * at each repaint, so a change of the picture needs a new face.
 */
#include "app/widgets/lcdpicturewidget.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstring>

// Values stand in the order of the struct: bezel, glass, off, on. The first entry is also the
// widget's look until showFace() is called.
const std::array<LcdColours, 3> kLcdColours{{
    {"Green backlight", 0xFF2E312Bu, 0xFFA9C25Au, 0xFF9FB752u, 0xFF1F2A14u},
    {"Blue negative", 0xFF23262Eu, 0xFF1536B8u, 0xFF1B3FC8u, 0xFFE4ECFFu},
    {"White", 0xFF3A3B3Du, 0xFFEEF0EEu, 0xFFE2E5E2u, 0xFF1A1C1Au},
}};

namespace {
constexpr int kGlassMargin = 12; // screen pixels of glass around the grid
constexpr int kBezelWidth = 14;  // the module's frame
constexpr int kFrame = kGlassMargin + kBezelWidth;
constexpr int kHintZoom = 4;
constexpr QRgb kRed = 0xFFE8202Au;
constexpr int kRedShare = 200; // of 256: how much red covers a differing pixel

QRgb mixed(QRgb base, QRgb tint, int share)
{
    auto channel = [&](int shift) {
        const int b = int(base >> shift) & 0xFF;
        const int t = int(tint >> shift) & 0xFF;
        // The two weights add up to 256, so for a share of 0 to 256 the shift by 8 brings the
        // result back into 0 to 255. Base 26 and tint 232 at share 200 give (26 * 56 + 232 * 200)
        // >> 8 = 186.
        return uint((b * (256 - share) + t * share) >> 8) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}
} // namespace

QRect LcdGeometry::cell(QPoint pixel) const
{
    // At zoom 4, pixel (2, 1) is a 3 x 3 square that starts 8 to the right of and 4 below the
    // grid's corner.
    const int side = gaps() ? zoom - 1 : zoom;
    return QRect(grid.left() + pixel.x() * zoom, grid.top() + pixel.y() * zoom, side, side);
}

LcdGeometry lcdGeometry(const QRect &area, QSize lcd)
{
    LcdGeometry g;
    // Also keeps the divisions below from dividing by zero; the caller gets zoom 1 and null
    // rectangles.
    if (lcd.isEmpty())
        return g;
    const int across = (area.width() - 2 * kFrame) / lcd.width();
    const int down = (area.height() - 2 * kFrame) / lcd.height();
    // The tighter direction decides: 1012 x 308 around 240 x 64 leaves 960 / 240 = 4 and 256 / 64
    // = 4, but a width of 700 leaves 648 / 240 = 2. In an area too small for zoom 1 the grid stays
    // centred and the module reaches past the edges.
    g.zoom = std::max(1, std::min(across, down));
    const QSize size = lcd * g.zoom;
    g.grid = QRect(QPoint(area.left() + (area.width() - size.width()) / 2,
                          area.top() + (area.height() - size.height()) / 2),
                   size);
    g.glass = g.grid.adjusted(-kGlassMargin, -kGlassMargin, kGlassMargin, kGlassMargin);
    g.bezel = g.glass.adjusted(-kBezelWidth, -kBezelWidth, kBezelWidth, kBezelWidth);
    return g;
}

QImage lcdFace(const QImage &picture, const QImage &differences, const LcdColours &colours)
{
    if (picture.isNull())
        return {};
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    // The marks are read with the picture's own x and y, one byte each, so an image of another
    // size or format is ignored as a whole.
    const bool marked = !differences.isNull() && differences.size() == source.size() &&
                        differences.format() == QImage::Format_Grayscale8;
    const QRgb onRed = mixed(colours.on, kRed, kRedShare);
    const QRgb offRed = mixed(colours.off, kRed, kRedShare);
    QImage face(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        const uchar *marks = marked ? differences.constScanLine(y) : nullptr;
        auto *out = reinterpret_cast<QRgb *>(face.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Only pure black counts as dark, whatever the top byte holds; even 0x010101 is light.
            const bool dark = (in[x] & 0xFFFFFFu) == 0;
            if (marks && marks[x])
                out[x] = dark ? onRed : offRed;
            else
                out[x] = dark ? colours.on : colours.off;
        }
    }
    return face;
}

namespace {
// The face at the zoom, every LCD pixel a block of zoom x zoom, less a one-pixel gap of
// glass on its right and bottom when there are gaps. Built line by line: a scaled
// drawing and a line per gap cost several times as much.
QImage zoomedFace(const QImage &face, const LcdGeometry &g, QRgb glass)
{
    const int z = g.zoom;
    const int side = g.gaps() ? z - 1 : z;
    // The face must be Format_RGB32, since its lines are read as QRgb; paintLcd() converts it
    // before the call.
    QImage zoomed(face.size() * z, QImage::Format_RGB32);
    const qsizetype lineBytes = qsizetype(zoomed.width()) * sizeof(QRgb);
    for (int y = 0; y < face.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(face.constScanLine(y));
        // This pointer stays valid through the later scanLine() calls because nothing else shares
        // the image, so none of them detaches it.
        auto *first = reinterpret_cast<QRgb *>(zoomed.scanLine(y * z));
        for (int x = 0; x < face.width(); ++x) {
            QRgb *cell = first + x * z;
            std::fill_n(cell, side, in[x]);
            if (side < z)
                cell[side] = glass;
        }
        for (int r = 1; r < side; ++r)
            std::memcpy(zoomed.scanLine(y * z + r), first, size_t(lineBytes));
        if (side < z) {
            auto *gap = reinterpret_cast<QRgb *>(zoomed.scanLine(y * z + side));
            std::fill_n(gap, zoomed.width(), glass);
        }
    }
    return zoomed;
}
} // namespace

void paintLcd(QPainter &painter, const QRect &area, const QImage &face, const LcdColours &colours)
{
    const LcdGeometry g = lcdGeometry(area, face.size());
    painter.save();
    // The frame: a dark moulding lit from above around the glass; only the ring is
    // filled, the glass covers the rest.
    QPainterPath ring;
    // The glass lies inside both shapes, so it counts as crossed twice and stays empty.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRoundedRect(QRectF(g.bezel).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    ring.addRect(QRectF(g.glass));
    QLinearGradient moulding(g.bezel.topLeft(), g.bezel.bottomLeft());
    const QColor bezel = QColor::fromRgb(colours.bezel);
    moulding.setColorAt(0, bezel.lighter(135));
    moulding.setColorAt(1, bezel.darker(130));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen); // an outline would cost more than all the rest
    painter.setBrush(moulding);
    painter.drawPath(ring);
    // The rectangles and the face sit on whole pixels and need no smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor glass = QColor::fromRgb(colours.glass);
    painter.fillRect(g.glass, glass);
    // A faint shadow of the frame on the glass.
    painter.fillRect(QRect(g.glass.topLeft(), QSize(g.glass.width(), 2)), glass.darker(118));
    painter.fillRect(QRect(g.glass.topLeft(), QSize(2, g.glass.height())), glass.darker(112));
    if (!face.isNull())
        painter.drawImage(g.grid.topLeft(),
                          zoomedFace(face.convertToFormat(QImage::Format_RGB32), g, colours.glass));
    painter.restore();
}

LcdPictureWidget::LcdPictureWidget(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void LcdPictureWidget::showFace(const QImage &face, const LcdColours &colours)
{
    // Compared before m_face is replaced. The size hints depend on the face's size alone, so new
    // colours or contents need a repaint but no new layout.
    const bool resized = face.size() != m_face.size();
    m_face = face;
    m_colours = colours;
    if (resized)
        updateGeometry();
    update();
}

QSize LcdPictureWidget::sizeHint() const
{
    // Before the first face a 240 x 64 module stands in: 240 * 4 + 52 by 64 * 4 + 52, or 1012 x
    // 308, where lcdGeometry() arrives at zoom 4 and the gaps appear.
    const QSize lcd = m_face.isNull() ? QSize(240, 64) : m_face.size();
    return lcd * kHintZoom + QSize(2 * kFrame, 2 * kFrame);
}

QSize LcdPictureWidget::minimumSizeHint() const
{
    const QSize lcd = m_face.isNull() ? QSize(240, 64) : m_face.size();
    // Room for zoom 1 with the whole frame, 292 x 116 for 240 x 64.
    return lcd + QSize(2 * kFrame, 2 * kFrame);
}

void LcdPictureWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintLcd(painter, rect(), m_face, m_colours);
}
