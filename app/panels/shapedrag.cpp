/*
 * Previews a shape during a drag by drawing it afresh on a copy of the canvas at each move, and
 * turns pointer positions into pixels.
 */
#include "app/panels/shapedrag.h"

#include <algorithm>
#include <cmath>

ShapeDrag::ShapeDrag(const canvas::LcdCanvas &canvas, canvas::ShapeKind kind, QPoint from)
    : m_canvas(canvas), m_shown(canvas.width(), canvas.height())
{
    m_shape.kind = kind;
    m_shape.from = from;
    m_shape.to = from;
}

QRect ShapeDrag::reach(QPoint to, Qt::KeyboardModifiers keys)
{
    m_shape.to = to;
    m_shape.constrained = keys.testFlag(Qt::ShiftModifier);
    m_shape.filled = keys.testFlag(Qt::ControlModifier);
    // The pen of the moment, on the canvas as it is: shared until the shape is drawn.
    m_shown.setPenColor(m_canvas.penColor());
    m_shown.setPenWidth(m_canvas.penWidth());
    // Starting from the canvas again wipes the previous preview.
    m_shown.restore(m_canvas.image(), m_canvas.position());
    const QRect before = m_covered;
    m_covered = canvas::drawShape(m_shown, m_shape);
    // The old area needs a repaint too.
    return before | m_covered;
}

QPoint pixelOf(QPointF canvasPos)
{
    // Floor puts -0.5 in pixel -1, where a cast gives 0; the limit keeps the conversion to int
    // defined.
    constexpr double kFar = 1 << 20;
    return QPoint(int(std::clamp(std::floor(canvasPos.x()), -kFar, kFar)),
                  int(std::clamp(std::floor(canvasPos.y()), -kFar, kFar)));
}
