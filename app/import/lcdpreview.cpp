/*
 * Shows the one-bit picture enlarged and turns drags and arrow keys into crop steps in LCD pixels.
 * It holds no crop position: cropMoved() carries only the step, and the picture here changes when
 * showPicture() is called again. setCropMovable() switches both inputs on and off.
 */
#include "app/import/lcdpreview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

namespace {
// Shift with an arrow key moves the crop this many pixels.
constexpr int kLongStep = 8;
} // namespace

// A zoom of at least 1 keeps the division in mouseMoveEvent() valid.
LcdPreview::LcdPreview(int zoom, QWidget *parent) : QLabel(parent), m_zoom(std::max(1, zoom))
{
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
}

void LcdPreview::showPicture(const QImage &oneBit)
{
    if (oneBit.isNull()) {
        clear();
        return;
    }
    // Fast scaling repeats pixels without blending, so no in-between shades appear: 128 x 64 at
    // zoom 3 fills 384 x 192.
    setPixmap(QPixmap::fromImage(
        oneBit.scaled(oneBit.size() * m_zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void LcdPreview::setCropMovable(bool movable)
{
    m_movable = movable;
    // Ends a drag under way, so further mouse moves send no steps until a new press.
    m_dragging = false;
    setFocusPolicy(movable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(movable ? Qt::OpenHandCursor : Qt::ArrowCursor);
    setAccessibleDescription(movable ? QStringLiteral("Drag the picture or use the arrow keys to "
                                                      "move the crop")
                                     : QString());
}

void LcdPreview::mousePressEvent(QMouseEvent *event)
{
    if (!m_movable || event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_dragging = true;
    m_pressedAt = event->position().toPoint();
    m_movedSoFar = {};
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void LcdPreview::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // The picture follows the pointer, so the crop goes the other way.
    const QPoint dragged = event->position().toPoint() - m_pressedAt;
    // Counted from the press, not from the last event, so a slow drag loses no remainder. At zoom
    // 4, 10 pixels right gives -2 and 13 gives -3, which sends a step of -1.
    const QPoint moved(-dragged.x() / m_zoom, -dragged.y() / m_zoom);
    if (moved != m_movedSoFar) {
        const QPoint step = moved - m_movedSoFar;
        m_movedSoFar = moved;
        emit cropMoved(step);
    }
    event->accept();
}

void LcdPreview::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

// An arrow moves the crop its own way, while a drag moves it against the pointer.
void LcdPreview::keyPressEvent(QKeyEvent *event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? kLongStep : 1;
    QPoint move;
    switch (event->key()) {
    case Qt::Key_Left:
        move = {-step, 0};
        break;
    case Qt::Key_Right:
        move = {step, 0};
        break;
    case Qt::Key_Up:
        move = {0, -step};
        break;
    case Qt::Key_Down:
        move = {0, step};
        break;
    default:
        break;
    }
    if (!m_movable || move.isNull()) {
        QLabel::keyPressEvent(event);
        return;
    }
    emit cropMoved(move);
    event->accept();
}
