#pragma once

#include <QList>
#include <QObject>

#include <array>

class QAction;
class QPushButton;
class QWidget;

// What a press on the canvas does.
enum class CanvasTool
{
    Pen,
    Line,
    Rectangle,
    Ellipse,
    Fill,
    Text
};

// The tool buttons "Pen", "Line", "Rectangle", "Ellipse", "Fill" and "Text": checkable,
// always one of them pressed in (Pen at start), each with a key of one letter while the
// canvas has the focus.
class CanvasTools : public QObject
{
    Q_OBJECT
public:
    // `canvas` is the widget whose focus makes the letter keys choose a tool.
    CanvasTools(QWidget *canvas, QObject *parent = nullptr);

    CanvasTool tool() const { return m_tool; }
    // The buttons in a row, for the frame's layout.
    QWidget *row() const { return m_row; }
    // The commands behind the keys, one a tool, for the guide's list of keys.
    QList<QAction *> keyActions() const { return m_keys; }

signals:
    void toolChosen(CanvasTool tool);

private:
    void choose(CanvasTool tool);

    CanvasTool m_tool = CanvasTool::Pen;
    QWidget *m_row = nullptr;
    std::array<QPushButton *, 6> m_buttons{};
    QList<QAction *> m_keys;
};
