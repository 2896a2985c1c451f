// The moves of the whole picture in the Edit menu, each one step to undo.
#include "app/panels/canvaspanel.h"
#include "app/panels/canvasview.h"

#include <QAction>

namespace {
// One row per action. The caption is read as UTF-8, but name and does go through QLatin1String, so
// those two must stay plain ASCII.
struct MoveEntry
{
    canvas::Move move;
    const char *name;
    const char *caption;
    QKeyCombination key;
    const char *does;
};

// The order here is the order in which moveActions() hands the actions out.
const MoveEntry kMoveEntries[] = {
    {canvas::Move::Invert, "actInvert", "Invert", Qt::CTRL | Qt::SHIFT | Qt::Key_I,
     "Black becomes white and white black"},
    {canvas::Move::FlipHorizontally, "actFlipHorizontally", "Flip Horizontally",
     Qt::CTRL | Qt::SHIFT | Qt::Key_H, "Mirror the picture left to right"},
    {canvas::Move::FlipVertically, "actFlipVertically", "Flip Vertically",
     Qt::CTRL | Qt::SHIFT | Qt::Key_V, "Mirror the picture top to bottom"},
    {canvas::Move::Rotate180, "actRotate180", "Rotate 180°", Qt::CTRL | Qt::SHIFT | Qt::Key_R,
     "Turn the picture upside down"},
    {canvas::Move::ShiftLeft, "actShiftLeft", "Shift Left", Qt::ALT | Qt::Key_Left,
     "Move the picture one pixel left; the left column comes in at the right"},
    {canvas::Move::ShiftRight, "actShiftRight", "Shift Right", Qt::ALT | Qt::Key_Right,
     "Move the picture one pixel right; the right column comes in at the left"},
    {canvas::Move::ShiftUp, "actShiftUp", "Shift Up", Qt::ALT | Qt::Key_Up,
     "Move the picture one pixel up; the top row comes in at the bottom"},
    {canvas::Move::ShiftDown, "actShiftDown", "Shift Down", Qt::ALT | Qt::Key_Down,
     "Move the picture one pixel down; the bottom row comes in at the top"},
};
} // namespace

void CanvasPanel::buildMoveActions()
{
    for (const MoveEntry &entry : kMoveEntries) {
        // "Rotate 180°" holds a character outside ASCII, which Latin-1 decoding would garble. The
        // same caption later names the undo step.
        const QString caption = QString::fromUtf8(entry.caption);
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(entry.name));
        action->setShortcut(QKeySequence(entry.key));
        action->setStatusTip(QLatin1String(entry.does));
        action->setToolTip(QLatin1String(entry.does));
        const canvas::Move move = entry.move;
        connect(action, &QAction::triggered, this,
                [this, move, caption] { moveClicked(move, caption); });
        // updateHistoryAvailable() walks this list to switch the moves off while a button is held
        // or the panel is disabled.
        m_moves.append(action);
    }
}

void CanvasPanel::moveClicked(canvas::Move move, const QString &name)
{
    // The same condition that disables the actions, checked again here. A move in mid-stroke would
    // get its own step and also fall between the stroke's two states.
    if (m_penDown || !isEnabled())
        return;
    asStep(name, [this, move] {
        // Kept to compare with the result. When they differ, the whole grid is shown, measured by
        // the canvas's own width and height. showDrawn() then marks the canvas as drawn on, after
        // which horizontalRows() builds its rows from the canvas and no longer from the loaded
        // file.
        const QImage before = m_canvas.image();
        canvas::applyMove(m_canvas, move);
        // A move that changes nothing (a blank canvas shifted) leaves the canvas the file's.
        if (m_canvas.image() != before)
            showDrawn(QRect(0, 0, m_canvas.width(), m_canvas.height()));
    });
}
