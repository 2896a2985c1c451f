#pragma once

#include "canvas/lcdcanvas.h"
#include "canvas/shapes.h"

#include <QImage>
#include <QPoint>
#include <QRect>

// A line, rectangle or ellipse while the mouse button is held: the canvas stays as it
// was, and a copy of it shows the shape as the release will draw it.
class ShapeDrag
{
public:
    ShapeDrag(const canvas::LcdCanvas &canvas, canvas::ShapeKind kind, QPoint from);

    // The shape to the pointer's pixel, with Shift (square, 45 degrees) and Ctrl
    // (filled) as held now. Returns the canvas pixels whose look changed.
    QRect reach(QPoint to, Qt::KeyboardModifiers keys);
    // The same end with other keys held.
    QRect rekey(Qt::KeyboardModifiers keys) { return reach(m_shape.to, keys); }

    const canvas::Shape &shape() const { return m_shape; }
    // The canvas with the shape on it, as the screen shows it while dragging.
    const QImage &picture() const { return m_shown.image(); }
    // The pixels the shape covers in that picture.
    QRect covered() const { return m_covered; }

private:
    const canvas::LcdCanvas &m_canvas;
    canvas::LcdCanvas m_shown;
    canvas::Shape m_shape;
    QRect m_covered;
};

// The LCD pixel under a pointer position in canvas coordinates, for positions as far off
// the canvas as a pointer can be.
QPoint pixelOf(QPointF canvasPos);
