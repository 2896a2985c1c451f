#include "app/panels/canvasview.h"

#include "canvas/lcdcanvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>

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
    if (!canvasRect.isValid())
        return;
    // One rectangle around everything changed since the last paint: the many small
    // changes of a stroke would make a region of many pieces, slow to keep.
    m_unpainted |= toWidget(canvasRect);
    update(m_unpainted);
}

void CanvasView::showPicture(const QImage *picture)
{
    m_shownPicture = picture;
}

void CanvasView::setMarkerShown(bool shown)
{
    if (shown == m_markerShown)
        return;
    m_markerShown = shown;
    updateMarker();
}

QRect CanvasView::markerArea(QPointF p) const
{
    // Three screen pixels of room around the marked LCD pixel, for the marker's lines.
    const QPoint corner(int(std::floor(p.x())), int(std::floor(p.y())));
    return toWidget(QRect(corner, QSize(1, 1))).adjusted(-3, -3, 3, 3);
}

void CanvasView::updateMarker()
{
    const QRect now = m_markerShown ? markerArea(m_canvas.position()) : QRect();
    if (now == m_markerDrawn)
        return;
    update(m_markerDrawn);
    update(now);
}

void CanvasView::paintEvent(QPaintEvent *)
{
    m_unpainted = QRect();
    QPainter painter(this);
    // Screen pixels per device-independent pixel of whatever is painted on: the screen
    // the box is on, or a picture of it at another scale.
    const qreal scale = painter.deviceTransform().m11() > 0 ? painter.deviceTransform().m11() : 1;
    const CanvasBlocks::Look look{size(), m_pixelSize, scale, gridDrawn()};
    const QImage &blocks =
        m_blocks.blocksOf(m_shownPicture ? *m_shownPicture : m_canvas.image(), look);
    const QRectF covered(QPointF(0, 0), QSizeF(blocks.size()) / scale);
    if (!covered.contains(rect())) // a box that is no whole number of blocks
        painter.fillRect(rect(), Qt::white);
    // Screen pixel for screen pixel, the quickest copy there is; the paint is clipped to
    // the exposed part.
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
    painter.drawImage(QPoint(0, 0), blocks);
    m_markerDrawn = QRect();
    if (m_markerShown) {
        // The text's top-left pixel framed in red, seen on black and on white alike.
        painter.resetTransform();
        m_markerDrawn = markerArea(m_canvas.position());
        const QRect pixel = m_markerDrawn.adjusted(2, 2, -2, -2);
        painter.setPen(QPen(QColor(220, 30, 30), 2));
        painter.drawRect(pixel);
    }
    if (hasFocus()) {
        // The style's focus frame, shown as it is on every control reached by the keyboard.
        painter.resetTransform();
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CanvasView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void CanvasView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    emit pressed(toCanvas(event->position()), event->modifiers());
}

void CanvasView::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(toCanvas(event->position()), event->modifiers());
}

void CanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(toCanvas(event->position()), event->modifiers());
}

namespace {
// Shift and Ctrl as the modifier they are; platforms differ in whether a modifier's own
// press and release events count it already.
Qt::KeyboardModifiers modifierOf(int key)
{
    if (key == Qt::Key_Shift)
        return Qt::ShiftModifier;
    if (key == Qt::Key_Control)
        return Qt::ControlModifier;
    return Qt::NoModifier;
}
} // namespace

void CanvasView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit escaped();
        return;
    }
    if (const Qt::KeyboardModifiers key = modifierOf(event->key()))
        emit keysChanged(event->modifiers() | key);
    QWidget::keyPressEvent(event);
}

void CanvasView::keyReleaseEvent(QKeyEvent *event)
{
    if (const Qt::KeyboardModifiers key = modifierOf(event->key()))
        emit keysChanged(event->modifiers() & ~key);
    QWidget::keyReleaseEvent(event);
}

void CanvasView::leaveEvent(QEvent *event)
{
    emit left();
    QWidget::leaveEvent(event);
}
