// The canvas on a desktop scaled by 1.5 and 2: every LCD pixel a block of one colour, drawn
// without smoothing, the blocks as even as the screen's pixels allow.
#include "app/panels/canvasarea.h"
#include "bmpbuilder.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QAction>
#include <QTemporaryDir>

#include <cmath>

namespace {
using ScaledTest = WindowTest;

// The lengths of the runs of one colour along a line of the picture.
QList<int> runs(const QImage &image, bool across, int at)
{
    QList<int> lengths;
    const int n = across ? image.width() : image.height();
    QRgb last = 0;
    for (int i = 0; i < n; ++i) {
        const QRgb c = across ? image.pixel(i, at) : image.pixel(at, i);
        if (i == 0 || c != last)
            lengths << 0;
        ++lengths.back();
        last = c;
    }
    return lengths;
}
} // namespace

TEST_F(ScaledTest, EveryPixelIsABlockOfOneColourOnScreenPixels)
{
    window->findChild<QAction *>(QStringLiteral("actPixelGrid"))->trigger(); // the blocks alone
    QTemporaryDir dir;
    BmpBuilder checker; // a checkerboard: every block has neighbours of the other colour
    checker.width = 240;
    checker.height = 64;
    checker.bit = [](int x, int y) { return (x + y) % 2 == 0; };
    load(writeTestFile(dir.path(), QStringLiteral("checker.bmp"), checker.build()));
    auto *view = find<CanvasView>("Picture1");
    for (int zoom = 0; zoom < 4; ++zoom) {
        const int k = view->pixelSize();
        const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double scale = shown.devicePixelRatio();
        SCOPED_TRACE(testing::Message() << "k " << k << " at scale " << scale);
        ASSERT_GT(scale, 1.0);
        ASSERT_EQ(shown.width(), qRound(240 * k * scale));
        // Only the two colours of the canvas: nothing blended.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb c = shown.pixel(x, y);
                ASSERT_TRUE(c == 0xFF000000u || c == 0xFFFFFFFFu) << x << "," << y;
            }
        // k is offered in steps that make a block whole screen pixels: one block per LCD
        // pixel, every one exactly k x scale screen pixels wide and high.
        const double screenPixels = k * scale;
        ASSERT_EQ(screenPixels, std::round(screenPixels));
        for (bool across : {true, false}) {
            const QList<int> lengths = runs(shown, across, qRound((k / 2.0 + 7 * k) * scale));
            EXPECT_EQ(lengths.size(), across ? 240 : 64);
            for (int length : lengths)
                ASSERT_EQ(length, int(screenPixels));
        }
        // Each block shows its own pixel's colour.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 240; ++x) {
                const QRgb c = shown.pixel(int((x + 0.5) * k * scale), int((y + 0.5) * k * scale));
                ASSERT_EQ(c == 0xFF000000u, window->lcdCanvas().isBlack(x, y)) << x << "," << y;
            }
        window->findChild<QAction *>(QStringLiteral("actZoomIn"))->trigger();
        EXPECT_EQ(view->pixelSize(), k + CanvasArea::pixelStepAt(scale));
    }
}

TEST(PixelStepTest, TheLeastWholeBlockAtEachScale)
{
    struct Case
    {
        qreal scale;
        int step;
    };
    const Case cases[] = {{1.0, 1}, {2.0, 1},  {3.0, 1},  {1.5, 2},
                          {2.5, 2}, {1.25, 4}, {1.75, 4}, {1.1, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(CanvasArea::pixelStepAt(c.scale), c.step) << c.scale;
}
