// What the mouse does on the canvas with each tool: the pen's strokes, the shapes that
// follow the pointer while the button is held, the fill, and the point of placed text.
#include "app/panels/canvaspanel.h"
#include "app/panels/canvastools.h"
#include "app/panels/canvasview.h"
#include "canvas/shapes.h"

#include <QAction>
#include <QLabel>

#include <cmath>

namespace {
// Gives no kind for Pen, Fill and Text. startShape() dereferences the result unchecked, so
// canvasPressed() must go on handling those three itself; a new tool that is not a shape needs its
// own case there.
std::optional<canvas::ShapeKind> shapeOf(CanvasTool tool)
{
    switch (tool) {
    case CanvasTool::Line:
        return canvas::ShapeKind::Line;
    case CanvasTool::Rectangle:
        return canvas::ShapeKind::Rectangle;
    case CanvasTool::Ellipse:
        return canvas::ShapeKind::Ellipse;
    default:
        return std::nullopt;
    }
}

QString nameOf(canvas::ShapeKind kind)
{
    switch (kind) {
    case canvas::ShapeKind::Line:
        return QStringLiteral("Line");
    case canvas::ShapeKind::Rectangle:
        return QStringLiteral("Rectangle");
    case canvas::ShapeKind::Ellipse:
        return QStringLiteral("Ellipse");
    }
    return QString();
}
} // namespace

QList<QAction *> CanvasPanel::toolActions() const
{
    return m_tools->keyActions();
}

void CanvasPanel::canvasPressed(QPointF p, Qt::KeyboardModifiers keys)
{
    switch (m_tools->tool()) {
    case CanvasTool::Text:
        // Only the point of the text: nothing is plotted.
        m_canvas.setPosition(p);
        m_view->updateMarker();
        return;
    case CanvasTool::Fill:
        fillAt(p);
        return;
    case CanvasTool::Pen:
        break;
    default:
        startShape(p, keys);
        return;
    }
    // The state is taken before the first dot, so undo goes back to the canvas without it. A
    // second button pressed in mid-stroke keeps the first state, and both end up in one "Stroke"
    // step.
    if (!m_penDown)
        m_strokeStart = state();
    m_position->show();
    showDrawn(m_canvas.plotDot(p));
    m_penDown = true;
    updateHistoryAvailable();
}

void CanvasPanel::canvasMoved(QPointF p, Qt::KeyboardModifiers keys)
{
    showPointer(p);
    if (!m_penDown)
        return;
    QPointF at = p;
    if (m_drag) {
        m_view->refresh(m_drag->reach(pixelOf(p), keys));
    } else {
        // A line from the last position, so that a fast drag leaves no gaps.
        showDrawn(m_canvas.plotLineTo(p));
        // The label then shows where the canvas ended the line, not the raw pointer.
        at = m_canvas.position();
    }
    m_position->setText(QStringLiteral("X:%1 Y:%2")
                            .arg(qint64(std::floor(at.x())))
                            .arg(qint64(std::floor(at.y()))));
}

void CanvasPanel::canvasReleased(QPointF p, Qt::KeyboardModifiers keys)
{
    // A shape records its own step in finishShape(). startShape() sets no m_strokeStart, so the
    // block below adds no second one.
    if (m_drag)
        finishShape(p, keys);
    m_position->hide();
    m_penDown = false;
    if (m_strokeStart) {
        m_history->record(QStringLiteral("Stroke"), *m_strokeStart, state());
        m_strokeStart.reset();
    }
    updateHistoryAvailable();
}

// The pointer's LCD pixel in the status bar, while it is over the box.
void CanvasPanel::showPointer(QPointF p)
{
    // Rounded down before the test: -0.5 becomes -1 and is outside, where a plain cast would give
    // pixel 0. On a 240 x 64 LCD, x = 239.9 is pixel 239 and x = 240 clears the text.
    const double x = std::floor(p.x()), y = std::floor(p.y());
    if (x < 0 || y < 0 || x >= m_lcdWidth || y >= m_lcdHeight) {
        m_pointerStatus->clear();
        return;
    }
    m_pointerStatus->setText(QStringLiteral("Pixel %1, %2").arg(qint64(x)).arg(qint64(y)));
}

void CanvasPanel::toolChosen()
{
    m_view->setMarkerShown(m_tools->tool() == CanvasTool::Text);
}

void CanvasPanel::startShape(QPointF p, Qt::KeyboardModifiers keys)
{
    if (m_penDown) // a second button while one is held
        return;
    m_drag.emplace(m_canvas, *shapeOf(m_tools->tool()), pixelOf(p));
    // The view keeps a pointer to a picture inside m_drag, so it must be taken back before m_drag
    // is reset; dropShape() does both in that order.
    m_view->showPicture(&m_drag->picture());
    m_view->refresh(m_drag->reach(pixelOf(p), keys));
    m_position->show();
    m_penDown = true;
    updateHistoryAvailable();
}

void CanvasPanel::finishShape(QPointF p, Qt::KeyboardModifiers keys)
{
    m_drag->reach(pixelOf(p), keys);
    // Copied out first, because dropShape() destroys the drag. The real drawing then happens on
    // m_canvas inside asStep(), which takes its "before" state ahead of it.
    const canvas::Shape shape = m_drag->shape();
    dropShape();
    asStep(nameOf(shape.kind), [this, &shape] { showDrawn(canvas::drawShape(m_canvas, shape)); });
}

void CanvasPanel::dropShape()
{
    if (!m_drag)
        return;
    // Read while the drag still exists; the refresh at the end uses it to wipe the preview off the
    // view.
    const QRect shown = m_drag->covered();
    m_view->showPicture(nullptr);
    m_drag.reset();
    m_view->refresh(shown);
}

void CanvasPanel::shapeEscaped()
{
    // Nothing is recorded, as the shape never became a step. The button's later release finds
    // neither a drag nor a stroke start and only tidies up.
    if (!m_drag)
        return;
    dropShape();
    m_position->hide();
    m_penDown = false;
    updateHistoryAvailable();
}

void CanvasPanel::shapeKeysChanged(Qt::KeyboardModifiers keys)
{
    if (m_drag)
        m_view->refresh(m_drag->rekey(keys));
}

void CanvasPanel::fillAt(QPointF p)
{
    // A fill during a held stroke would be recorded twice: as its own step and within the
    // stroke's.
    if (m_penDown)
        return;
    asStep(QStringLiteral("Fill"),
           [this, p] { showDrawn(canvas::fillArea(m_canvas, pixelOf(p))); });
}
