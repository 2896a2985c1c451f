#include "app/panels/canvasview.h"

#include "canvas/lcdcanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {
// Light on white pixels, dark on black ones: the grid shows over both.
const QColor kGridColour(128, 128, 128, 96);
} // namespace

CanvasView::CanvasView(const canvas::LcdCanvas &canvas, QWidget *parent)
    : QWidget(parent), m_canvas(canvas)
{
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // the pointer's position shows while no button is held too
}

void CanvasView::setPixelSize(int screenPixels)
{
    screenPixels = std::max(1, screenPixels);
    if (screenPixels == m_pixelSize)
        return;
    m_pixelSize = screenPixels;
    update();
}

void CanvasView::setGridShown(bool shown)
{
    if (shown == m_gridShown)
        return;
    m_gridShown = shown;
    update();
}

QPointF CanvasView::toCanvas(QPointF widgetPos) const
{
    return widgetPos / m_pixelSize;
}

QRect CanvasView::toWidget(const QRect &canvasRect) const
{
    const int k = m_pixelSize;
    return QRect(canvasRect.x() * k, canvasRect.y() * k, canvasRect.width() * k,
                 canvasRect.height() * k);
}

void CanvasView::refresh(const QRect &canvasRect)
{
    // One screen pixel around it: the grid lines on the block's edges belong to it too.
    if (canvasRect.isValid())
        update(toWidget(canvasRect).adjusted(-1, -1, 1, 1));
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage &image = m_canvas.image();
    const QRect picture = toWidget(image.rect());
    // The whole picture is given each time and the paint clipped to the exposed part, so
    // every block falls on the same screen pixels however little is repainted.
    painter.drawImage(picture, image);
    const QRect exposed = event->rect();
    // A loaded picture smaller than the box leaves white canvas background beside it.
    if (!picture.contains(exposed)) {
        const QRegion outside = QRegion(exposed) - QRegion(picture);
        for (const QRect &r : outside)
            painter.fillRect(r, Qt::white);
    }
    if (gridDrawn())
        paintGrid(painter, exposed);
}

void CanvasView::paintGrid(QPainter &painter, const QRect &exposed) const
{
    const int k = m_pixelSize;
    // Lines between the pixels of the box: on the first screen pixel of every block but
    // those of the outer edge.
    const int firstColumn = std::max(1, exposed.left() / k);
    const int lastColumn = std::min(width() / k - 1, exposed.right() / k);
    const int firstRow = std::max(1, exposed.top() / k);
    const int lastRow = std::min(height() / k - 1, exposed.bottom() / k);
    QVarLengthArray<QLine, 512> lines;
    for (int column = firstColumn; column <= lastColumn; ++column)
        lines.append(QLine(column * k, exposed.top(), column * k, exposed.bottom()));
    for (int row = firstRow; row <= lastRow; ++row)
        lines.append(QLine(exposed.left(), row * k, exposed.right(), row * k));
    painter.setPen(QPen(kGridColour, 0));
    painter.drawLines(lines.constData(), int(lines.size()));
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    emit pressed(toCanvas(event->position()));
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(toCanvas(event->position()));
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(toCanvas(event->position()));
}

void CanvasView::leaveEvent(QEvent *event)
{
    emit left();
    QWidget::leaveEvent(event);
}
