#include "app/panels/canvasview.h"

#include "canvas/lcdcanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

CanvasView::CanvasView(const canvas::LcdCanvas &canvas, QWidget *parent)
    : QWidget(parent), m_canvas(canvas)
{
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QPointF CanvasView::toCanvas(QPointF widgetPos) const
{
    const double sx = double(m_canvas.width()) / std::max(1, width());
    const double sy = double(m_canvas.height()) / std::max(1, height());
    return {widgetPos.x() * sx, widgetPos.y() * sy};
}

QRect CanvasView::toWidget(const QRect &canvasRect) const
{
    const double sx = double(width()) / std::max(1, m_canvas.width());
    const double sy = double(height()) / std::max(1, m_canvas.height());
    const int left = int(std::floor(canvasRect.left() * sx));
    const int top = int(std::floor(canvasRect.top() * sy));
    const int right = int(std::ceil((canvasRect.right() + 1) * sx));
    const int bottom = int(std::ceil((canvasRect.bottom() + 1) * sy));
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-1, -1, 1, 1);
}

void CanvasView::refresh(const QRect &canvasRect)
{
    if (canvasRect.isValid())
        update(toWidget(canvasRect));
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setClipRegion(event->region());
    painter.drawImage(rect(), m_canvas.image());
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
