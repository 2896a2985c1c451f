// The pixel tools of the canvas: lines, rectangles, ellipses, the fill and the moves of
// the whole picture, pixel for pixel.
#include "canvas/lcdcanvas.h"
#include "canvas/moves.h"
#include "canvas/shapes.h"
#include "pixelset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using canvas::LcdCanvas;
using canvas::Shape;
using canvas::ShapeKind;

namespace {

PixelSet setOf(const std::vector<canvas::Span> &spans)
{
    PixelSet s;
    for (const canvas::Span &r : spans)
        for (int x = r.left; x <= r.right; ++x)
            s.insert({x, r.y});
    return s;
}

// The pixels of a drawing on a fresh white canvas.
PixelSet drawn(const Shape &shape, int penWidth = 1, QSize size = QSize(40, 30))
{
    LcdCanvas c(size.width(), size.height());
    c.setPenWidth(penWidth);
    canvas::drawShape(c, shape);
    return blackPixels(c);
}

PixelSet boxEdges(const QRect &box)
{
    PixelSet s;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (x == box.left() || x == box.right() || y == box.top() || y == box.bottom())
                s.insert({x, y});
    return s;
}
} // namespace

// With a slope of 2/5 no pixel centre lies halfway, so the ideal line rounded to the
// nearest pixel is the one answer: every octant must give it, from either end.
TEST(LinePixels, EveryOctantAtATieFreeSlopeIsTheRoundedIdealLine)
{
    const QPoint from(20, 20);
    for (int sx : {1, -1})
        for (int sy : {1, -1})
            for (bool steep : {false, true}) {
                const QPoint d = steep ? QPoint(2 * sx, 5 * sy) : QPoint(5 * sx, 2 * sy);
                std::vector<QPoint> ideal;
                for (int t = 0; t <= 5; ++t) {
                    const int minor = int(std::lround(t * 2.0 / 5.0));
                    ideal.push_back(
                        from + (steep ? QPoint(minor * sx, t * sy) : QPoint(t * sx, minor * sy)));
                }
                EXPECT_EQ(canvas::linePixels(from, from + d), ideal)
                    << "to " << d.x() << "," << d.y();
                EXPECT_EQ(setOf(canvas::linePixels(from + d, from)), setOf(ideal))
                    << "back from " << d.x() << "," << d.y();
            }
}

TEST(LinePixels, StraightLinesAndOnePixel)
{
    EXPECT_EQ(canvas::linePixels({3, 4}, {3, 4}), (std::vector<QPoint>{{3, 4}}));
    EXPECT_EQ(canvas::linePixels({1, 2}, {4, 2}),
              (std::vector<QPoint>{{1, 2}, {2, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(canvas::linePixels({5, 3}, {5, 0}),
              (std::vector<QPoint>{{5, 3}, {5, 2}, {5, 1}, {5, 0}}));
    EXPECT_EQ(canvas::linePixels({0, 3}, {3, 0}),
              (std::vector<QPoint>{{0, 3}, {1, 2}, {2, 1}, {3, 0}}));
}

TEST(LinePixels, ConstrainedLinesRunAcrossDownOrAt45Degrees)
{
    struct Case
    {
        QPoint to, straightened;
    };
    const QPoint from(10, 10);
    for (const Case &c : {Case{{20, 13}, {20, 10}}, Case{{3, 11}, {3, 10}}, Case{{12, 1}, {10, 1}},
                          Case{{9, 19}, {10, 19}}, Case{{17, 15}, {17, 17}}, Case{{4, 3}, {3, 3}},
                          Case{{15, 4}, {16, 4}}, Case{{10, 10}, {10, 10}},
                          Case{{20, 14}, {20, 10}}, Case{{20, 15}, {20, 20}}})
        EXPECT_EQ(canvas::straightenedEnd(from, c.to), c.straightened)
            << c.to.x() << "," << c.to.y();
    const PixelSet line = drawn({ShapeKind::Line, {2, 2}, {9, 4}, true, false});
    EXPECT_EQ(line, setOf(canvas::linePixels({2, 2}, {9, 2})));
}

TEST(LinePixels, AWideLineIsADotOfThePenOnEveryPixelOfTheLine)
{
    PixelSet expected;
    for (const QPoint &p : canvas::linePixels({5, 5}, {20, 9}))
        for (const QPoint &o : canvas::discOffsets(3))
            expected.insert({p.x() + o.x(), p.y() + o.y()});
    EXPECT_EQ(drawn({ShapeKind::Line, {5, 5}, {20, 9}, false, false}, 3), expected);
}

TEST(Rectangle, OutlineFilledSquareAndWideOutline)
{
    // Both corners are the box's, whichever way the drag went.
    EXPECT_EQ(drawn({ShapeKind::Rectangle, {2, 3}, {7, 6}, false, false}),
              boxEdges(QRect(QPoint(2, 3), QPoint(7, 6))));
    EXPECT_EQ(drawn({ShapeKind::Rectangle, {7, 6}, {2, 3}, false, false}),
              boxEdges(QRect(QPoint(2, 3), QPoint(7, 6))));
    // Shift: a square as large as the larger side, towards the pointer.
    EXPECT_EQ(drawn({ShapeKind::Rectangle, {10, 10}, {6, 12}, true, false}),
              boxEdges(QRect(QPoint(6, 10), QPoint(10, 14))));
    PixelSet filled;
    for (int y = 3; y <= 6; ++y)
        for (int x = 2; x <= 7; ++x)
            filled.insert({x, y});
    EXPECT_EQ(drawn({ShapeKind::Rectangle, {2, 3}, {7, 6}, false, true}), filled);
    // A pen of 2: two rings inside the box; a box too small for the hole is filled.
    PixelSet wide = boxEdges(QRect(QPoint(1, 1), QPoint(8, 6)));
    for (const auto &p : boxEdges(QRect(QPoint(2, 2), QPoint(7, 5))))
        wide.insert(p);
    EXPECT_EQ(drawn({ShapeKind::Rectangle, {1, 1}, {8, 6}, false, false}, 2), wide);
    EXPECT_EQ(drawn({ShapeKind::Rectangle, {2, 3}, {7, 6}, false, false}, 2), filled);
    // One pixel, one row, and a box running off the grid.
    EXPECT_EQ(drawn({ShapeKind::Rectangle, {4, 4}, {4, 4}, false, false}), (PixelSet{{4, 4}}));
    EXPECT_EQ(drawn({ShapeKind::Rectangle, {-5, 28}, {3, 40}, false, false}, 1, QSize(10, 30)),
              (PixelSet{{0, 28}, {1, 28}, {2, 28}, {3, 28}, {3, 29}}));
}

// The outline of every box from 1 x 1 to 14 x 11 is symmetric about both middle lines,
// stays inside the box, meets all four of its sides, is one piece and is thin.
TEST(Ellipse, EveryBoxGivesASymmetricThinOutlineTouchingAllSides)
{
    for (int w = 1; w <= 14; ++w)
        for (int h = 1; h <= 11; ++h) {
            const QRect box(3, 2, w, h);
            const PixelSet outline = setOf(canvas::ellipseOutline(box));
            const std::string name = std::to_string(w) + "x" + std::to_string(h);
            bool left = false, right = false, top = false, bottom = false;
            for (const auto &[x, y] : outline) {
                EXPECT_TRUE(box.contains(x, y)) << name;
                EXPECT_TRUE(outline.count({box.left() + box.right() - x, y})) << name;
                EXPECT_TRUE(outline.count({x, box.top() + box.bottom() - y})) << name;
                left |= x == box.left();
                right |= x == box.right();
                top |= y == box.top();
                bottom |= y == box.bottom();
                if (w >= 5 && h >= 5) {
                    EXPECT_FALSE(outline.count({x + 1, y}) && outline.count({x, y + 1}) &&
                                 outline.count({x + 1, y + 1}))
                        << name << " thick at " << x << "," << y;
                }
            }
            EXPECT_TRUE(left && right && top && bottom) << name;
            EXPECT_TRUE(onePiece(outline)) << name;
        }
}

TEST(Ellipse, SmallCirclesPixelForPixel)
{
    // 5 x 5: the round ring of 12 pixels; 3 x 3: the four pixels beside the middle.
    EXPECT_EQ(setOf(canvas::ellipseOutline(QRect(0, 0, 5, 5))), (PixelSet{{1, 0},
                                                                          {2, 0},
                                                                          {3, 0},
                                                                          {0, 1},
                                                                          {4, 1},
                                                                          {0, 2},
                                                                          {4, 2},
                                                                          {0, 3},
                                                                          {4, 3},
                                                                          {1, 4},
                                                                          {2, 4},
                                                                          {3, 4}}));
    EXPECT_EQ(setOf(canvas::ellipseOutline(QRect(0, 0, 3, 3))),
              (PixelSet{{1, 0}, {0, 1}, {2, 1}, {1, 2}}));
    // One column and one row are lines.
    EXPECT_EQ(setOf(canvas::ellipseOutline(QRect(2, 1, 1, 3))), (PixelSet{{2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(setOf(canvas::ellipseOutline(QRect(2, 1, 3, 1))), (PixelSet{{2, 1}, {3, 1}, {4, 1}}));
}

TEST(Ellipse, FilledAndWideEllipsesHoldTheOutlineAndKeepItsSymmetry)
{
    const QRect box(1, 1, 21, 12);
    const PixelSet outline = setOf(canvas::ellipseOutline(box));
    const PixelSet filled = drawn({ShapeKind::Ellipse, {1, 1}, {21, 12}, false, true});
    const PixelSet wide = drawn({ShapeKind::Ellipse, {21, 12}, {1, 1}, false, false}, 3);
    EXPECT_EQ(drawn({ShapeKind::Ellipse, {21, 12}, {1, 1}, false, false}), outline);
    for (const PixelSet *s : {&filled, &wide}) {
        for (const auto &p : outline)
            EXPECT_TRUE(s->count(p));
        for (const auto &[x, y] : *s) {
            EXPECT_TRUE(box.contains(x, y));
            EXPECT_TRUE(s->count({box.left() + box.right() - x, y}));
            EXPECT_TRUE(s->count({x, box.top() + box.bottom() - y}));
        }
    }
    // Filled: each row a single run; wide: the middle stays white.
    EXPECT_TRUE(filled.count({11, 6}));
    EXPECT_FALSE(wide.count({11, 6}));
    EXPECT_GT(wide.size(), 2 * outline.size());
    // Shift makes a circle: the outline of the square box.
    EXPECT_EQ(drawn({ShapeKind::Ellipse, {20, 5}, {12, 8}, true, false}),
              setOf(canvas::ellipseOutline(QRect(QPoint(12, 5), QPoint(20, 13)))));
}

// A black diagonal touches itself only across corners: the fill takes one side of it
// and never slips through to the other.
TEST(FillArea, TakesTheFourConnectedAreaAndNeverLeaksThroughADiagonalGap)
{
    LcdCanvas c(8, 8);
    c.stampPixels(canvas::linePixels({0, 7}, {7, 0}));
    const QRect changed = canvas::fillArea(c, {0, 0});
    EXPECT_EQ(changed, QRect(0, 0, 7, 7));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(c.isBlack(x, y), x + y <= 7) << x << "," << y;

    // Inside an ellipse's outline (whose steps are diagonal) the fill makes the
    // filled ellipse; outside nothing changes.
    LcdCanvas e(30, 20);
    canvas::drawShape(e, {ShapeKind::Ellipse, {2, 2}, {25, 15}, false, false});
    canvas::fillArea(e, {13, 8});
    EXPECT_EQ(blackPixels(e),
              setOf(canvas::ellipseSpans(QRect(QPoint(2, 2), QPoint(25, 15)), 1, true)));
}

TEST(FillArea, PenColourAreasSeedsOffTheGridAndTheWholeCanvas)
{
    LcdCanvas c(16, 8);
    EXPECT_EQ(canvas::fillArea(c, {-1, 3}), QRect());
    EXPECT_EQ(canvas::fillArea(c, {16, 0}), QRect());
    EXPECT_TRUE(blackPixels(c).empty());
    EXPECT_EQ(canvas::fillArea(c, {5, 5}), QRect(0, 0, 16, 8));
    EXPECT_EQ(blackPixels(c).size(), 16u * 8u);
    // Black on black changes nothing; erasing white takes the whole area back.
    EXPECT_EQ(canvas::fillArea(c, {0, 0}), QRect());
    c.setPenColor(canvas::kWhite);
    c.plotDot({3.5, 3.5});
    c.setPenColor(canvas::kBlack);
    EXPECT_EQ(canvas::fillArea(c, {3, 3}), QRect(3, 3, 1, 1));
    EXPECT_EQ(blackPixels(c).size(), 16u * 8u);
}

namespace {
// A picture whose every pixel is its own colour, so any move shows where each went.
QImage numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | QRgb(y * 256 + x));
    return image;
}
} // namespace

TEST(Moves, EachMoveTakesEveryPixelWhereItBelongsAndItsOppositeBringsItBack)
{
    struct Case
    {
        canvas::Move move, opposite;
        // Where the pixel now at (x, y) came from, in a picture of w x h.
        QPoint (*source)(int x, int y, int w, int h);
    };
    const Case cases[] = {
        {canvas::Move::Invert, canvas::Move::Invert,
         [](int x, int y, int, int) { return QPoint(x, y); }},
        {canvas::Move::FlipHorizontally, canvas::Move::FlipHorizontally,
         [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); }},
        {canvas::Move::FlipVertically, canvas::Move::FlipVertically,
         [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); }},
        {canvas::Move::Rotate180, canvas::Move::Rotate180,
         [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }},
        {canvas::Move::ShiftLeft, canvas::Move::ShiftRight,
         [](int x, int y, int w, int) { return QPoint((x + 1) % w, y); }},
        {canvas::Move::ShiftRight, canvas::Move::ShiftLeft,
         [](int x, int y, int w, int) { return QPoint((x + w - 1) % w, y); }},
        {canvas::Move::ShiftUp, canvas::Move::ShiftDown,
         [](int x, int y, int, int h) { return QPoint(x, (y + 1) % h); }},
        {canvas::Move::ShiftDown, canvas::Move::ShiftUp,
         [](int x, int y, int, int h) { return QPoint(x, (y + h - 1) % h); }},
    };
    for (const QSize size : {QSize(7, 5), QSize(1, 1), QSize(1, 4), QSize(9, 1)}) {
        const QImage start = numbered(size.width(), size.height());
        for (const Case &c : cases) {
            const QImage moved = canvas::movedPicture(start, c.move);
            ASSERT_EQ(moved.size(), start.size());
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QPoint from = c.source(x, y, size.width(), size.height());
                    QRgb expected = start.pixel(from);
                    if (c.move == canvas::Move::Invert)
                        expected = 0xFF000000u | (~expected & 0xFFFFFFu);
                    EXPECT_EQ(moved.pixel(x, y), expected)
                        << int(c.move) << " at " << x << "," << y << " of " << size.width() << "x"
                        << size.height();
                }
            EXPECT_EQ(canvas::movedPicture(moved, c.opposite), start) << int(c.move);
        }
    }
}

TEST(Moves, InvertTurnsBlackAndWhiteAndTheCanvasKeepsItsPosition)
{
    LcdCanvas c(8, 4);
    c.plotDot({2.5, 1.5});
    c.setPosition({5, 3});
    canvas::applyMove(c, canvas::Move::Invert);
    EXPECT_EQ(blackPixels(c).size(), 8u * 4u - 1);
    EXPECT_FALSE(c.isBlack(2, 1));
    EXPECT_EQ(c.position(), QPointF(5, 3));
    canvas::applyMove(c, canvas::Move::ShiftRight);
    EXPECT_FALSE(c.isBlack(3, 1));
    EXPECT_EQ(c.image().pixel(0, 0), 0xFF000000u); // the grid stays opaque
}
