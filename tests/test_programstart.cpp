#include "app/programstart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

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

// Whether `work` ends within a few seconds; work that hangs is left to the process's end.
bool endsSoon(std::function<void()> work)
{
    std::promise<void> ended;
    std::future<void> end = ended.get_future();
    std::thread([work = std::move(work), ended = std::move(ended)]() mutable {
        work();
        ended.set_value();
    }).detach();
    return end.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

// Told that the application is made, the loading goes on with the toolkit's font
// database and ends; the fonts are there for the window.
TEST(FontLoadingTest, GoesOnOnceTheApplicationIsMadeAndEnds)
{
    EXPECT_TRUE(endsSoon([] {
        FontLoading fonts;
        fonts.applicationMade();
        fonts.wait();
        fonts.wait(); // a second wait returns at once
    }));
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

// A start that ends before the application is made (it could not be) does not wait for
// it: the loading ends after fontconfig's configuration.
TEST(FontLoadingTest, EndsWithoutTheApplicationBeingMade)
{
    EXPECT_TRUE(endsSoon([] { FontLoading fonts; }));
}

// The first window's backing store is made as it is shown, at the window's size, and its
// first frame is painted into it as into one made at that paint.
TEST(ShowFirstWindowTest, MakesTheBackingStoreAsTheWindowIsShown)
{
    QWidget window;
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::darkCyan));
    window.resize(160, 90);
    bool painted = false;
    showFirstWindow(&window, [&painted] { painted = true; });
    ASSERT_NE(window.backingStore(), nullptr);
    EXPECT_EQ(window.backingStore()->size(), window.size());
    ASSERT_TRUE(waitFor([&] { return painted; }, 3000));
    const QImage frame = window.grab().toImage();
    EXPECT_EQ(frame.size(), window.size());
    EXPECT_EQ(frame.pixelColor(0, 0), QColor(Qt::darkCyan));
    EXPECT_EQ(frame.pixelColor(159, 89), QColor(Qt::darkCyan));
}

} // namespace
