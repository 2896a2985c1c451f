/*
 * Keeps the canvas's undo history as pairs of whole states on a QUndoStack. The canvas changes
 * first; record() then stores the states before and after, and undo or redo passes one of them to
 * the restore callback. Each move of the stack's index, and each change of availability, brings
 * the two actions up to date.
 */
#include "app/panels/canvasundo.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoCommand>

bool CanvasState::sameContent(const CanvasState &other) const
{
    // The cheap fields come first, so a differing size or flag settles it before any pixels are
    // compared.
    return lcdSize == other.lcdSize && otherSize == other.otherSize &&
           rowsInverted == other.rowsInverted && drawnSinceLoad == other.drawnSinceLoad &&
           sizeLocked == other.sizeLocked && image == other.image && pixelRows == other.pixelRows &&
           bmpHeader == other.bmpHeader;
}

namespace {
class CanvasStep : public QUndoCommand
{
public:
    CanvasStep(const QString &name, CanvasState before, CanvasState after,
               const CanvasHistory::Restore &restore)
        : QUndoCommand(name), m_before(std::move(before)), m_after(std::move(after)),
          m_restore(restore)
    {
    }

    void undo() override { m_restore(m_before); }
    void redo() override
    {
        // The stack redoes a step as it takes it; this one has happened already.
        if (m_happened) {
            m_happened = false;
            return;
        }
        m_restore(m_after);
    }

private:
    CanvasState m_before;
    CanvasState m_after;
    // Refers to the history's own m_restore, which is declared before m_stack and so outlives the
    // steps in it.
    const CanvasHistory::Restore &m_restore;
    bool m_happened = true;
};

// The platform's keys and the two that users of other systems know.
QList<QKeySequence> keysFor(QKeySequence::StandardKey key, const QList<QKeySequence> &more)
{
    // A key the platform already binds is not added twice, for instance Ctrl+Z for Undo.
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    for (const QKeySequence &k : more)
        if (!keys.contains(k))
            keys.append(k);
    return keys;
}
} // namespace

CanvasHistory::CanvasHistory(Restore restore, QObject *parent)
    : QObject(parent), m_restore(std::move(restore))
{
    // Qt accepts a limit only while the stack is empty, so this comes before any push. The 101st
    // step drops the oldest.
    m_stack.setUndoLimit(kSteps);
    m_undo = new QAction(QStringLiteral("Undo"), this);
    m_undo->setObjectName(QStringLiteral("actUndo"));
    m_undo->setShortcuts(keysFor(QKeySequence::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    m_redo = new QAction(QStringLiteral("Redo"), this);
    m_redo->setObjectName(QStringLiteral("actRedo"));
    m_redo->setShortcuts(
        keysFor(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                     QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    connect(m_undo, &QAction::triggered, this, &CanvasHistory::undo);
    connect(m_redo, &QAction::triggered, this, &CanvasHistory::redo);
    connect(&m_stack, &QUndoStack::indexChanged, this, &CanvasHistory::updateActions);
    updateActions();
}

void CanvasHistory::record(const QString &name, const CanvasState &before, const CanvasState &after)
{
    // Returning before the push also keeps the undone steps, which a push would delete.
    if (before.sameContent(after))
        return;
    // The stack owns the step and calls its redo() at once. After three steps and two undos, a
    // push deletes the two undone ones and count() is 2.
    m_stack.push(new CanvasStep(name, before, after, m_restore));
}

void CanvasHistory::undo()
{
    // Checked here as well as in the action's enabled state, since undo() can be called directly.
    if (m_available)
        m_stack.undo();
}

void CanvasHistory::redo()
{
    if (m_available)
        m_stack.redo();
}

void CanvasHistory::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    updateActions();
}

void CanvasHistory::updateActions()
{
    m_undo->setEnabled(m_available && m_stack.canUndo());
    m_redo->setEnabled(m_available && m_stack.canRedo());
    // The status tip names the step, shown while the pointer is on the menu item.
    m_undo->setStatusTip(m_stack.canUndo() ? QStringLiteral("Undo ") + m_stack.undoText()
                                           : QString());
    m_redo->setStatusTip(m_stack.canRedo() ? QStringLiteral("Redo ") + m_stack.redoText()
                                           : QString());
}
