/*
 * Checks the canvas size table and the LCD canvas by drawing on small grids and reading the pixels
 * back. The drawing tests build their own LcdCanvas, call plotDot, plotLineTo or printText, and
 * compare colorAt, isBlack and the returned rectangle with what the call should have left. The
 * position is state that runs from call to call: a dot sets it, a line starts from it and text is
 * placed at it, so the order of calls decides the picture. The disc offsets are tested alone and
 * then serve as the measure for wide dots and lines.
 */
#include "canvas/lcdcanvas.h"
#include "canvas/sizetable.h"
#include "pixelset.h"
#include "qtprint.h"

#include <QFont>

#include <gtest/gtest.h>

#include <set>

using canvas::LcdCanvas;

TEST(SizeTable, LabelsNameTheirSizesAndTheScreenShowsEveryRowOnce)
{
    // A set drops repeated indices, so an order of kSizeCount entries with one of them repeated
    // leaves the set short and fails the size check.
    std::set<int> shown(canvas::kScreenOrder.begin(), canvas::kScreenOrder.end());
    EXPECT_EQ(shown.size(), std::size_t(canvas::kSizeCount));
    for (int i = 0; i < canvas::kSizeCount; ++i) {
        const canvas::LcdSize &s = canvas::kSizes[std::size_t(i)];
        EXPECT_EQ(QString::fromLatin1(s.label), QStringLiteral("%1x%2").arg(s.width).arg(s.height));
        // Both sides are multiples of 8, so pixels pack into whole bytes along either side.
        EXPECT_EQ(s.width % 8, 0) << s.label;
        EXPECT_EQ(s.height % 8, 0) << s.label;
        EXPECT_TRUE(shown.count(i)) << s.label;
    }
}

TEST(SizeTable, TheBoxIsTheGridAtKByKForEveryK)
{
    // Every k, also the large ones where rounded ratios of a base box would drift.
    struct Case
    {
        int w, h, k, boxW, boxH;
    };
    // The expected box is plain multiplication: 128 x 64 at k 33 gives 4224 x 2112. Grids such as
    // 100 x 30, which the table cannot hold because 30 is no multiple of 8, must work too.
    const Case cases[] = {
        {128, 64, 1, 128, 64},       {128, 32, 3, 384, 96},
        {256, 128, 2, 512, 256},     {128, 64, 33, 4224, 2112},
        {256, 64, 40, 10240, 2560},  {128, 128, 7, 896, 896},
        {84, 48, 5, 420, 240},       {1, 1, 2, 2, 2},
        {1024, 1024, 3, 3072, 3072}, {100, 30, 11, 1100, 330},
        {240, 64, 64, 15360, 4096},
    };
    for (const Case &c : cases) {
        const canvas::BoxSize box = canvas::boxSizeFor(c.w, c.h, c.k);
        EXPECT_EQ(box.width, c.boxW) << c.w << "x" << c.h << " k " << c.k;
        EXPECT_EQ(box.height, c.boxH) << c.w << "x" << c.h << " k " << c.k;
    }
}

TEST(LcdCanvas, StartsWhiteAndReadsOutsideAsNotBlack)
{
    LcdCanvas c(240, 64);
    EXPECT_EQ(c.colorAt(0, 0), qint64(canvas::kWhite));
    EXPECT_EQ(c.colorAt(239, 63), qint64(canvas::kWhite));
    // Columns run from 0 to 239, so 240 is the first one outside. Negative indices must not wrap
    // round to the other side.
    for (auto [x, y] : {std::pair{240, 0}, {0, 64}, {-1, 0}, {0, -1}, {240, 64}}) {
        EXPECT_EQ(c.colorAt(x, y), canvas::kOutsideGrid) << x << "," << y;
        EXPECT_FALSE(c.isBlack(x, y));
    }
}

TEST(LcdCanvas, WidthOneDotSetsExactlyThePixelContainingThePoint)
{
    LcdCanvas c(240, 64);
    // The pixel comes from cutting off the fraction: 3.7, 9.2 lies in pixel 3, 9, where rounding
    // would give 4, 9.
    const QRect changed = c.plotDot(QPointF(3.7, 9.2));
    EXPECT_EQ(changed, QRect(3, 9, 1, 1));
    int black = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 240; ++x)
            black += c.isBlack(x, y);
    EXPECT_EQ(black, 1);
    EXPECT_TRUE(c.isBlack(3, 9));
    // The position keeps its fraction instead of snapping to the pixel.
    EXPECT_EQ(c.position(), QPointF(3.7, 9.2));
}

TEST(LcdCanvas, DiscsOfEveryPenWidth)
{
    struct Case
    {
        int width;
        int minPixels;
        int maxPixels;
    };
    // Area of a disc of diameter w is pi w^2 / 4; the raster stays near it and never
    // leaves the w x w box.
    for (int w : {1, 2, 3, 4, 5, 10}) {
        const QVector<QPoint> disc = canvas::discOffsets(w);
        // The start values lie beyond the offsets of a pen up to 10 wide, so the first point
        // replaces all four.
        int minX = 99, maxX = -99, minY = 99, maxY = -99;
        std::set<std::pair<int, int>> unique;
        for (const QPoint &p : disc) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
            unique.insert({p.x(), p.y()});
        }
        EXPECT_EQ(unique.size(), std::size_t(disc.size())) << w;
        // The span must be exactly w. An even width has no middle pixel, so its offsets reach one
        // further to one side than to the other.
        EXPECT_EQ(maxX - minX + 1, w) << w;
        EXPECT_EQ(maxY - minY + 1, w) << w;
        EXPECT_TRUE(unique.count({0, 0})) << "centre pixel for width " << w;
        // For width 10 the area is about 78.5, so 59 to 100 pixels pass. The slack below allows
        // for the coarse raster of small discs.
        const double area = 3.14159265 * w * w / 4;
        EXPECT_GE(double(disc.size()), area * 0.75) << w;
        EXPECT_LE(double(disc.size()), double(w * w)) << w;
    }
}

TEST(LcdCanvas, DotAtACornerChangesOnlyPixelsInsideTheGrid)
{
    LcdCanvas c(128, 32);
    c.setPenWidth(10);
    const QRect changed = c.plotDot(QPointF(0.2, 0.4));
    EXPECT_EQ(changed.topLeft(), QPoint(0, 0));
    // The centre is pixel 0, 0, so the offsets of a disc 10 wide may reach at most 4 to the right
    // and down; the rest is cut off by the grid.
    EXPECT_LE(changed.right(), 4);
    EXPECT_LE(changed.bottom(), 4);
    int black = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            black += c.isBlack(x, y);
    const QVector<QPoint> disc = canvas::discOffsets(10);
    // With the centre at 0, 0 an offset is also the pixel it lands on, so the offsets without a
    // negative part are the ones that stay.
    const int inside = int(
        std::count_if(disc.begin(), disc.end(), [](QPoint p) { return p.x() >= 0 && p.y() >= 0; }));
    EXPECT_EQ(black, inside);
    // Wholly outside: nothing changes, the position still moves.
    EXPECT_TRUE(c.plotDot(QPointF(-50, -50)).isNull());
    EXPECT_EQ(c.position(), QPointF(-50, -50));
}

TEST(LcdCanvas, EraseColourDrawsWhite)
{
    LcdCanvas c(128, 32);
    c.plotDot(QPointF(5, 5));
    c.setPenColor(canvas::kWhite);
    // 5, 5 and 5.5, 5.5 lie in the same pixel, so the second dot covers the first one exactly.
    c.plotDot(QPointF(5.5, 5.5));
    EXPECT_EQ(c.colorAt(5, 5), qint64(canvas::kWhite));
}

TEST(LcdCanvas, ResizeKeepsPixelsInsideAndMakesNewOnesWhite)
{
    LcdCanvas c(128, 32);
    c.plotDot(QPointF(2, 2));
    c.plotDot(QPointF(127, 31));
    c.resize(256, 64);
    EXPECT_EQ(c.width(), 256);
    EXPECT_EQ(c.height(), 64);
    EXPECT_TRUE(c.isBlack(2, 2));
    EXPECT_TRUE(c.isBlack(127, 31));
    EXPECT_EQ(c.colorAt(200, 50), qint64(canvas::kWhite));
    // Shrinking to 64 x 16 drops 127, 31, which then reads as outside instead of as a leftover
    // black pixel.
    c.resize(64, 16);
    EXPECT_TRUE(c.isBlack(2, 2));
    EXPECT_EQ(c.colorAt(127, 31), canvas::kOutsideGrid);
}

TEST(LcdCanvas, PlacedTextIsPenColourOnlyAndMovesOneLineDown)
{
    LcdCanvas c(240, 64);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    c.setFont(font);
    c.setPosition(QPointF(10, 3));
    const QRect changed = c.printText(QStringLiteral("Hi 2"));
    ASSERT_TRUE(changed.isValid());
    // The position is the top left corner of the text, not its baseline; on a baseline at 3 the
    // letters would reach above row 3.
    EXPECT_GE(changed.left(), 10);
    EXPECT_GE(changed.top(), 3);
    int black = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 240; ++x) {
            const qint64 colour = c.colorAt(x, y);
            EXPECT_TRUE(colour == canvas::kBlack || colour == canvas::kWhite)
                << "smoothed pixel at " << x << "," << y;
            black += colour == canvas::kBlack;
        }
    }
    EXPECT_GT(black, 20);
    EXPECT_EQ(c.position(), QPointF(0, 3 + c.lineHeight()));

    // Erase colour over the same text leaves nothing black.
    c.setPenColor(canvas::kWhite);
    // The first printText moved the position to the next line, so it is set back; otherwise the
    // erasing text would land beside the black one.
    c.setPosition(QPointF(10, 3));
    c.printText(QStringLiteral("Hi 2"));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_FALSE(c.isBlack(x, y));
}

TEST(LcdCanvas, EmptyTextStillMovesThePosition)
{
    LcdCanvas c(128, 64);
    c.setPosition(QPointF(40, 10));
    // A null rectangle says that no pixel changed. The position still goes to column 0 of the next
    // line, as after visible text.
    EXPECT_TRUE(c.printText(QString()).isNull());
    EXPECT_EQ(c.position(), QPointF(0, 10 + c.lineHeight()));
}

TEST(LcdCanvas, ClearWhitensAndResetsPositionButKeepsPen)
{
    LcdCanvas c(128, 64);
    c.setPenWidth(4);
    c.plotDot(QPointF(20, 20));
    c.clear();
    EXPECT_EQ(c.position(), QPointF(0, 0));
    EXPECT_EQ(c.penWidth(), 4);
    EXPECT_FALSE(c.isBlack(20, 20));
}

TEST(LcdCanvas, VeryLongTextAndTextOffTheGridAreHarmless)
{
    LcdCanvas c(128, 32);
    c.setPosition(QPointF(-20, -5));
    const QRect changed = c.printText(QString(32767, u'W'));
    // QRect::contains is false for a null rectangle, so the case of no change needs its own test.
    EXPECT_TRUE(QRect(0, 0, 128, 32).contains(changed) || changed.isNull());
    c.setPosition(QPointF(500, 500));
    EXPECT_TRUE(c.printText(QStringLiteral("far away")).isNull());
}

TEST(LcdCanvas, ALineOfDotsJoinsTwoPositionsPixelByPixel)
{
    struct Case
    {
        QPointF from, to;
    };
    const Case cases[] = {
        {{3.7, 9.2}, {200.1, 9.9}},     // across
        {{5.5, 1.5}, {5.5, 62.5}},      // down
        {{0.5, 0.5}, {63.5, 63.5}},     // diagonal
        {{230.2, 3.3}, {200.9, 60}},    // steep, to the left
        {{100.4, 40.6}, {100.9, 40.1}}, // within one pixel
        {{239.9, 0.1}, {0.1, 63.9}},    // corner to corner
    };
    for (const Case &c : cases) {
        LcdCanvas canvas(240, 64);
        canvas.plotDot(c.from);
        // The line starts from the position that plotDot left behind.
        const QRect changed = canvas.plotLineTo(c.to);
        const auto black = blackPixels(canvas);
        const int x0 = int(c.from.x()), y0 = int(c.from.y());
        const int x1 = int(c.to.x()), y1 = int(c.to.y());
        SCOPED_TRACE(testing::Message() << "from " << x0 << "," << y0 << " to " << x1 << "," << y1);
        // The pixels under both pointer positions, one pixel per step of the longer side,
        // each touching the next.
        EXPECT_TRUE(black.count({x0, y0}));
        EXPECT_TRUE(black.count({x1, y1}));
        // From 3, 9 to 200, 9 this is 197 + 1 = 198 pixels. The diagonal gives 64, which make one
        // piece only when touching corners count as joined.
        EXPECT_EQ(int(black.size()), std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1);
        EXPECT_TRUE(onePiece(black));
        EXPECT_TRUE(changed.contains(QPoint(x1, y1)));
        EXPECT_EQ(canvas.position(), c.to);
    }
}

TEST(LcdCanvas, AWideLineIsTheDotsOfItsPixelsAndStopsAtTheGrid)
{
    LcdCanvas canvas(128, 32);
    canvas.setPenWidth(5);
    canvas.setPosition(QPointF(-40.5, -20.5)); // off the grid
    canvas.plotLineTo(QPointF(60.5, 16.5));
    canvas.plotLineTo(QPointF(500.5, 300.5)); // off again, far beyond
    const auto black = blackPixels(canvas);
    // The two lines meet at 60, 16, so cutting them at the grid must not leave a gap there or
    // shift either of them.
    EXPECT_TRUE(onePiece(black));
    // Both dots of the position inside stand whole.
    for (const QPoint &o : canvas::discOffsets(5))
        EXPECT_TRUE(black.count({60 + o.x(), 16 + o.y()})) << o.x() << "," << o.y();
    EXPECT_EQ(canvas.position(), QPointF(500.5, 300.5));

    // A line wholly beside the grid changes nothing and costs nothing, however long.
    LcdCanvas empty(128, 32);
    // Row -5 is out of reach of a fresh canvas's pen, which is one pixel wide, so the whole line
    // misses the grid.
    empty.setPosition(QPointF(-1e9, -5));
    EXPECT_TRUE(empty.plotLineTo(QPointF(1e9, -5)).isNull());
    EXPECT_TRUE(blackPixels(empty).empty());
    empty.setPosition(QPointF(-1e9, -1e9));
    empty.plotLineTo(QPointF(1e9, 1e9)); // crosses the grid: only the crossing is walked
    EXPECT_TRUE(onePiece(blackPixels(empty)));
    EXPECT_FALSE(blackPixels(empty).empty());
}

TEST(LcdCanvas, RestorePutsBackPictureAndPosition)
{
    LcdCanvas canvas(128, 64);
    canvas.plotDot(QPointF(3, 3));
    // The copied QImage keeps its pixels when the canvas is drawn on later, so it can stand for
    // the earlier picture.
    const QImage before = canvas.image();
    const QPointF at = canvas.position();
    canvas.plotLineTo(QPointF(100, 50));
    EXPECT_NE(canvas.image(), before);
    canvas.restore(before, at);
    EXPECT_EQ(canvas.image(), before);
    EXPECT_EQ(canvas.position(), at);
}
