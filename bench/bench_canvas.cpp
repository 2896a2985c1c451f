// The canvas as a pixel editor at the largest LCD (256 x 128): a repaint of the whole
// box, a stroke across its width, one undo or redo, a shape's redraw while dragged, a
// fill and a move of the whole picture.
#include "app/mainwindow.h"
#include "app/panels/canvasarea.h"
#include "app/panels/canvasview.h"
#include "benchmain.h"
#include "canvas/lcdcanvas.h"
#include "canvas/moves.h"
#include "canvas/shapes.h"
#include "scriptedhost.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
constexpr int kWidth = 256;
constexpr int kHeight = 128;

// A picture with detail everywhere, as a logo with text gives.
void drawPattern(canvas::LcdCanvas &canvas)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x * 7 + y * 3) % 5 == 0 || (x - 128) * (x - 128) + 4 * (y - 64) * (y - 64) < 2500)
                canvas.plotDot(QPointF(x + 0.5, y + 0.5));
}

// range(0): screen pixels per LCD pixel; range(1): the grid on (1) or off (0);
// range(2): the desktop's scale in tenths (10, 15, 20); range(3): 1 when every pixel
// changed before each repaint (a Load, Clear or undo), 0 when none did (the window
// uncovered).
void BM_RepaintWholeCanvas(benchmark::State &state)
{
    const int k = int(state.range(0));
    const double scale = double(state.range(2)) / 10;
    const bool changed = state.range(3) != 0;
    canvas::LcdCanvas canvas(kWidth, kHeight);
    drawPattern(canvas);
    QImage pictures[2] = {canvas.image(), canvas.image()};
    pictures[1].invertPixels();
    int shown = 0;
    CanvasView view(canvas);
    view.setPixelSize(k);
    view.setGridShown(state.range(1) != 0);
    view.setFixedSize(kWidth * k, kHeight * k);
    QImage target(QSize(kWidth * k, kHeight * k) * scale, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(scale);
    for (auto _ : state) {
        if (changed) {
            shown = 1 - shown;
            canvas.restore(pictures[shown], QPointF());
        }
        view.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2 screen pixels%3%4")
                       .arg(target.width())
                       .arg(target.height())
                       .arg(view.gridDrawn() ? QStringLiteral(", grid") : QString())
                       .arg(changed ? QStringLiteral(", every pixel changed") : QString())
                       .toStdString());
}

// The window at 256 x 128, shown, with the pen of the given width.
struct Editor
{
    explicit Editor(int penIndex)
    {
        window.show();
        window.findChild<QAbstractButton *>(QStringLiteral("optgrf_3"))->click();
        window.findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(penIndex);
        view = window.findChild<CanvasView *>(QStringLiteral("Picture1"));
        QCoreApplication::processEvents();
    }

    void mouse(QEvent::Type type, QPointF canvasPos)
    {
        const QPointF local = canvasPos * view->pixelSize();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, local, view->mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

    // A drag across the whole width: a press, 254 moves, a release, 256 positions.
    void stroke(int row)
    {
        mouse(QEvent::MouseButtonPress, QPointF(0.5, row + 0.5));
        for (int x = 1; x < kWidth - 1; ++x)
            mouse(QEvent::MouseMove, QPointF(x + 0.5, row + 0.5 + (x % 9)));
        mouse(QEvent::MouseButtonRelease, QPointF(kWidth - 0.5, row + 0.5));
    }

    ScriptedHost host;
    MainWindow window{host};
    CanvasView *view = nullptr;
};

// range(0): the pen ("x1" or "x10"); range(1): 1 to include the repaint that follows.
void BM_StrokeAcross256x128(benchmark::State &state)
{
    Editor editor(int(state.range(0)));
    const bool repaint = state.range(1) != 0;
    int row = 0;
    for (auto _ : state) {
        editor.stroke(row);
        if (repaint)
            QCoreApplication::processEvents();
        row = (row + 13) % (kHeight - 10);
    }
    const char *pens[] = {"x1", "x2", "x3", "x4", "x5", "x10"};
    state.SetLabel(QStringLiteral("256 positions, pen %1%2")
                       .arg(QLatin1String(pens[state.range(0)]))
                       .arg(repaint ? QStringLiteral(", with the repaint") : QString())
                       .toStdString());
}

// One undo and one redo of a stroke over a drawn canvas, timed each on its own;
// range(0): 1 to include the repaint that follows each.
void BM_UndoOrRedo256x128(benchmark::State &state)
{
    Editor editor(5);
    for (int row = 0; row < kHeight; row += 8)
        editor.stroke(row);
    const bool repaint = state.range(0) != 0;
    QAction *undo = editor.window.findChild<QAction *>(QStringLiteral("actUndo"));
    QAction *redo = editor.window.findChild<QAction *>(QStringLiteral("actRedo"));
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        for (QAction *step : {undo, redo}) {
            step->trigger();
            if (repaint)
                QCoreApplication::processEvents();
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 2e9); // one of the two
    }
    state.SetLabel(repaint ? "16 strokes on the canvas, with the repaint"
                           : "16 strokes on the canvas");
}

// One pointer move while a shape is dragged at 8 screen pixels per LCD pixel with the
// grid: the shape redrawn on a copy of the canvas and the box repainted where it changed.
// range(0): 0 line, 1 rectangle, 2 ellipse, 3 filled ellipse.
void BM_ShapeDragRedraw256x128(benchmark::State &state)
{
    Editor editor(0);
    // A window large enough to show the whole box of 2048 x 1024.
    editor.window.resize(2600, 1700);
    QCoreApplication::processEvents();
    auto *area = editor.window.findChild<CanvasArea *>(QStringLiteral("PictureArea"));
    while (editor.view->pixelSize() < 8)
        area->zoomIn();
    while (editor.view->pixelSize() > 8)
        area->zoomOut();
    QCoreApplication::processEvents();
    const char *tools[] = {"cmdLine", "cmdRectangle", "cmdEllipse", "cmdEllipse"};
    editor.window.findChild<QAbstractButton *>(QLatin1String(tools[state.range(0)]))->click();
    const Qt::KeyboardModifiers keys = state.range(0) == 3 ? Qt::ControlModifier : Qt::NoModifier;
    for (int row = 0; row < kHeight; row += 8) // a canvas drawn on all over
        editor.stroke(row);
    editor.mouse(QEvent::MouseButtonPress, QPointF(10.5, 8.5));
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // The far corner wanders over most of the canvas, as a hand does.
        const QPointF to(60.5 + (step * 37) % 190, 30.5 + (step * 23) % 95);
        const QPointF local = to * editor.view->pixelSize();
        QMouseEvent event(QEvent::MouseMove, local, editor.view->mapToGlobal(local), Qt::NoButton,
                          Qt::LeftButton, keys);
        QCoreApplication::sendEvent(editor.view, &event);
        QCoreApplication::processEvents();
        ++step;
    }
    editor.mouse(QEvent::MouseButtonRelease, QPointF(10.5, 8.5));
    const char *names[] = {"line", "rectangle", "ellipse", "filled ellipse"};
    const QRect shown = editor.view->visibleRegion().boundingRect();
    state.SetLabel(QStringLiteral("%1, %2 screen pixels per LCD pixel, %3x%4 shown, with the "
                                  "repaint")
                       .arg(QLatin1String(names[state.range(0)]))
                       .arg(editor.view->pixelSize())
                       .arg(shown.width())
                       .arg(shown.height())
                       .toStdString());
}

// A fill of the whole 256 x 128 canvas, black and white in turn.
void BM_FillWholeCanvas256x128(benchmark::State &state)
{
    canvas::LcdCanvas canvas(kWidth, kHeight);
    bool black = true;
    for (auto _ : state) {
        canvas.setPenColor(black ? canvas::kBlack : canvas::kWhite);
        benchmark::DoNotOptimize(canvas::fillArea(canvas, QPoint(100, 60)));
        black = !black;
    }
    state.SetLabel("32768 pixels");
}

// One move of the whole picture; range(0): the move; range(1): 1 through the window's
// Edit menu command (one undo step, with the repaint), 0 the canvas alone.
void BM_Move256x128(benchmark::State &state)
{
    const auto move = canvas::kMoves[std::size_t(state.range(0))];
    const char *names[] = {"actInvert",    "actFlipHorizontally", "actFlipVertically",
                           "actRotate180", "actShiftLeft",        "actShiftRight",
                           "actShiftUp",   "actShiftDown"};
    if (state.range(1) == 0) {
        canvas::LcdCanvas canvas(kWidth, kHeight);
        drawPattern(canvas);
        for (auto _ : state)
            canvas::applyMove(canvas, move);
        state.SetLabel(names[state.range(0)]);
        return;
    }
    Editor editor(0);
    for (int row = 0; row < kHeight; row += 8) // a canvas drawn on all over
        editor.stroke(row);
    QAction *action = editor.window.findChild<QAction *>(QLatin1String(names[state.range(0)]));
    for (auto _ : state) {
        action->trigger();
        QCoreApplication::processEvents();
    }
    state.SetLabel(QStringLiteral("%1 from the Edit menu, with the repaint")
                       .arg(QLatin1String(names[state.range(0)]))
                       .toStdString());
}

BENCHMARK(BM_RepaintWholeCanvas)
    ->Args({8, 1, 10, 0})
    ->Args({8, 1, 10, 1})
    ->Args({8, 0, 10, 1})
    ->Args({4, 0, 10, 1})
    ->Args({8, 1, 15, 1})
    ->Args({8, 1, 20, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeAcross256x128)
    ->Args({0, 0})
    ->Args({5, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoOrRedo256x128)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeDragRedraw256x128)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillWholeCanvas256x128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Move256x128)
    ->ArgsProduct({{0, 1, 3, 4, 6}, {0}})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {1}})
    ->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
