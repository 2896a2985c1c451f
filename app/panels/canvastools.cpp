/*
 * Builds a row of tool buttons from one table and gives every tool a letter key on the canvas. A
 * click and a key press both end in choose(), which remembers the tool and announces it. The
 * button pressed in and m_tool have to agree, so the key path ticks its button before it calls
 * choose().
 */
#include "app/panels/canvastools.h"

#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>

namespace {
struct ToolEntry
{
    CanvasTool tool;
    const char *name;
    const char *caption;
    Qt::Key key;
    const char *does;
};

// Pen must stay the first row, because the constructor checks m_buttons[0] while m_tool starts as
// Pen. A new row needs a larger m_buttons too: the loop stores one button a row, and the array
// holds six.
constexpr ToolEntry kTools[] = {
    {CanvasTool::Pen, "cmdPen", "Pen", Qt::Key_P, "Draw freehand while the mouse button is held"},
    {CanvasTool::Line, "cmdLine", "Line", Qt::Key_L,
     "Drag a straight line from pixel to pixel; Shift keeps it across, down or at 45 degrees"},
    {CanvasTool::Rectangle, "cmdRectangle", "Rectangle", Qt::Key_R,
     "Drag a rectangle from corner to corner; Shift makes a square, Ctrl fills it"},
    {CanvasTool::Ellipse, "cmdEllipse", "Ellipse", Qt::Key_E,
     "Drag an ellipse in the box from corner to corner; Shift makes a circle, Ctrl fills it"},
    {CanvasTool::Fill, "cmdFill", "Fill", Qt::Key_F,
     "Click an area: all of its colour that joins it across pixel edges takes the pen's colour"},
    {CanvasTool::Text, "cmdTextPoint", "Text", Qt::Key_T,
     "Click where Place Text puts the text; a marker shows the point, nothing is drawn"},
};
} // namespace

CanvasTools::CanvasTools(QWidget *canvas, QObject *parent) : QObject(parent)
{
    m_row = named(new QWidget, "CanvasTools");
    auto *layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(0, 0, 0, 0);
    std::size_t i = 0;
    for (const ToolEntry &entry : kTools) {
        auto *b = button(entry.name, entry.caption);
        b->setAccessibleName(QString::fromLatin1(entry.caption));
        b->setCheckable(true);
        // Exclusivity works among buttons with the same parent, which m_row becomes when the
        // layout takes them.
        b->setAutoExclusive(true);
        const QKeySequence key(entry.key);
        explain(b, QStringLiteral("%1 (key %2 on the canvas)")
                       .arg(QLatin1String(entry.does), key.toString(QKeySequence::NativeText)));
        layout->addWidget(b);
        m_buttons[i++] = b;
        const CanvasTool tool = entry.tool;
        onUserChoice(b, [this, tool] { choose(tool); });
        // The letter works while the canvas has the focus, so that typing elsewhere types.
        auto *keyAction = new QAction(QString::fromLatin1(entry.caption), this);
        keyAction->setObjectName(QStringLiteral("actTool") + QLatin1String(entry.caption));
        keyAction->setShortcut(key);
        keyAction->setShortcutContext(Qt::WidgetShortcut);
        // A widget shortcut fires only for a widget that holds the action; ownership stays with
        // this object.
        canvas->addAction(keyAction);
        connect(keyAction, &QAction::triggered, this, [this, b, tool] {
            setTickQuietly(b, true);
            choose(tool);
        });
        m_keys.append(keyAction);
    }
    layout->addStretch(1);
    m_buttons[0]->setChecked(true);
}

void CanvasTools::choose(CanvasTool tool)
{
    // Pressing P while Pen is chosen emits nothing.
    if (tool == m_tool)
        return;
    // Stored before the signal, so a slot that calls tool() gets the new one.
    m_tool = tool;
    emit toolChosen(tool);
}
