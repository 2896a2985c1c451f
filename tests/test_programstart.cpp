#include "app/programstart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

// Waits up to `ms` for the condition, handling events meanwhile.
bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QTest::qWait(5);
    return condition();
}

// The work waits for the window's first paint and runs once, after it, not inside it;
// neither a second paint nor the wait for an unpainted window runs it again.
TEST(FirstPaintTest, RunsOnceRightAfterTheFirstPaint)
{
    QWidget window;
    int runs = 0;
    bool ranInsidePaint = false;
    bool painting = false;
    struct PaintWatch : QObject
    {
        bool *painting;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *painting = true;
            return false;
        }
    } watch;
    watch.painting = &painting;
    onFirstPaint(&window, [&] {
        ++runs;
        ranInsidePaint = painting && window.testAttribute(Qt::WA_WState_InPaintEvent);
    });
    window.installEventFilter(&watch);
    EXPECT_EQ(runs, 0);
    window.resize(120, 80);
    window.show();
    ASSERT_TRUE(waitFor([&] { return runs > 0; }, 3000));
    EXPECT_TRUE(painting);
    EXPECT_FALSE(ranInsidePaint);
    window.repaint();
    QTest::qWait(1100);
    EXPECT_EQ(runs, 1);
}

// A window that is not painted (one started minimised) gets the work a second later.
TEST(FirstPaintTest, AnUnpaintedWindowGetsTheWorkASecondLater)
{
    QWidget window; // never shown
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    onFirstPaint(&window, [&] { ++runs; });
    QTest::qWait(300);
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(waitFor([&] { return runs > 0; }, 3000));
    EXPECT_GE(clock.elapsed(), 900);
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

} // namespace
