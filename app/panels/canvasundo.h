#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QUndoStack>

#include <functional>

class QAction;

// What one step on the canvas can change, as it stood at one moment: the pixels, the
// drawing position, the LCD size, the rows of the last load (with what made them) and
// whether the size options are locked. Pictures and tables are shared with the canvas
// until one of them changes, so a state costs little to take.
struct CanvasState
{
    QImage image;
    QPointF position;
    QSize lcdSize{240, 64};
    bool otherSize = false; // the size came from "Other"
    QList<QStringList> pixelRows;
    QByteArray bmpHeader;
    bool rowsInverted = true;
    bool drawnSinceLoad = false;
    bool sizeLocked = false;

    // Equal in everything but the drawing position, which alone makes no step.
    bool sameContent(const CanvasState &other) const;
};

// The canvas's undo history, with the Undo and Redo actions of the Edit menu. Each step
// keeps the state before it and after it; undo and redo hand one of them to `restore`.
class CanvasHistory : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSteps = 100;

    using Restore = std::function<void(const CanvasState &)>;
    CanvasHistory(Restore restore, QObject *parent = nullptr);

    // Records a step that has just happened; one that changed no content is dropped.
    void record(const QString &name, const CanvasState &before, const CanvasState &after);
    void undo();
    void redo();
    int count() const { return m_stack.count(); }
    int index() const { return m_stack.index(); }
    // The canvas as it was last saved or loaded: undo and redo may come back to it.
    void markSavedState() { m_stack.setClean(); }
    bool atSavedState() const { return m_stack.isClean(); }

    // Undo and redo are refused while a stroke is being drawn or the canvas is locked.
    void setAvailable(bool available);

    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

private:
    void updateActions();

    Restore m_restore;
    QUndoStack m_stack;
    bool m_available = true;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
};
