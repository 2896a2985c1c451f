// The canvas's tools and the moves of the picture, worked with the mouse and the keys:
// shapes that show while dragged and land on release, the fill, the point of placed
// text, and every move and its undo, at several zooms and sizes.
#include "app/guidewindow.h"
#include "app/panels/canvasarea.h"
#include "canvas/moves.h"
#include "canvas/shapes.h"
#include "pixelset.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

// checkedTool() searches these names in this order, so a new tool button has to be added here to
// be recognised.
const char *const kToolButtons[] = {"cmdPen",     "cmdLine", "cmdRectangle",
                                    "cmdEllipse", "cmdFill", "cmdTextPoint"};

// Gives the tests two ways to look at a picture. black() reads the canvas itself, while
// showsBlack() reads the painted widget, so a shape that is still being dragged can be seen in the
// second and must be absent from the first.
class ToolsWindowTest : public ActiveWindowTest
{
protected:
    // Returns the name of the first checked button, or an empty string if none is checked, which
    // then fails the comparison with any tool name.
    QString checkedTool() const
    {
        for (const char *name : kToolButtons)
            if (find<QPushButton>(name)->isChecked())
                return QLatin1String(name);
        return QString();
    }
    // Whether the box shows LCD pixel (x, y) black: what the user sees, preview and all.
    bool showsBlack(int x, int y) const
    {
        const QImage shot = view()->grab().toImage();
        const int k = view()->pixelSize();
        const qreal scale = shot.devicePixelRatio();
        // Samples the last screen pixel of the k x k block that shows the LCD pixel: for x = 2 and
        // k = 4 that is column 11. The scale converts to the pixels of the grabbed image on
        // high-density screens, and the mask drops the alpha byte.
        return (shot.pixel(int((x * k + k - 1) * scale), int((y * k + k - 1) * scale)) &
                0xFFFFFF) == 0;
    }
    // Takes LCD pixels and aims at their centres, half a pixel in, so rounding can't land on a
    // neighbour. From (4,4) to (14,12) the pointer goes from (4.5,4.5) by way of (9.5,8.5) to
    // (14.5,12.5), with the same modifier keys held throughout.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const QPointF half(0.5, 0.5);
        mouseOnCanvas(QEvent::MouseButtonPress, from + half, keys);
        mouseOnCanvas(QEvent::MouseMove, (from + to) / 2 + half, keys);
        mouseOnCanvas(QEvent::MouseMove, to + half, keys);
        mouseOnCanvas(QEvent::MouseButtonRelease, to + half, keys);
    }
    PixelSet black() const { return blackPixels(window->lcdCanvas()); }
};
} // namespace

TEST_F(ToolsWindowTest, ToolsAreExclusiveNamedAndChosenByTheirKeysOnTheCanvas)
{
    // The pen is the tool at start-up, before any button or key is used.
    EXPECT_EQ(checkedTool(), QStringLiteral("cmdPen"));
    const std::pair<const char *, const char *> tools[] = {
        {"cmdPen", "Pen"},         {"cmdLine", "Line"}, {"cmdRectangle", "Rectangle"},
        {"cmdEllipse", "Ellipse"}, {"cmdFill", "Fill"}, {"cmdTextPoint", "Text"}};
    for (const auto &[name, caption] : tools) {
        auto *b = find<QPushButton>(name);
        EXPECT_EQ(b->accessibleName(), QLatin1String(caption));
        EXPECT_EQ(b->text(), QLatin1String(caption));
        EXPECT_TRUE(b->isCheckable());
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    // P comes last on purpose for what follows: the pen is then the checked tool while letters are
    // typed into the text field.
    const std::pair<Qt::Key, const char *> keys[] = {
        {Qt::Key_L, "cmdLine"}, {Qt::Key_R, "cmdRectangle"}, {Qt::Key_E, "cmdEllipse"},
        {Qt::Key_F, "cmdFill"}, {Qt::Key_T, "cmdTextPoint"}, {Qt::Key_P, "cmdPen"}};
    for (const auto &[key, name] : keys) {
        QTest::keyClick(view(), key);
        EXPECT_EQ(checkedTool(), QLatin1String(name));
    }
    // Elsewhere the letters are typed, not tools.
    auto *text = find<QLineEdit>("pictxt");
    // With the focus in the field, L, R and E must arrive as text. Were they taken as tool keys,
    // the ellipse would be checked afterwards instead of the pen.
    text->setFocus();
    QTest::keyClicks(text, "LRE");
    EXPECT_EQ(text->text(), QStringLiteral("LRE"));
    EXPECT_EQ(checkedTool(), QStringLiteral("cmdPen"));
    click("cmdEllipse");
    EXPECT_EQ(checkedTool(), QStringLiteral("cmdEllipse"));
}

// Every shape at two sizes and two zooms: while held the box shows it and the canvas
// is as before; the release draws it, one step that undo takes back.
TEST_F(ToolsWindowTest, ShapesShowWhileHeldAndOnlyTheReleaseDrawsThem)
{
    // One drag: the button to click, the shape it should give, and the keys held meanwhile. In the
    // table Shift goes with the first flag of the shape and Ctrl with the second.
    struct Case
    {
        const char *tool;
        canvas::Shape shape;
        Qt::KeyboardModifiers keys;
    };
    // 14 across and 7 down: the unequal sides make a shape held to Shift differ from a free one.
    // Some cases run from b to a, to cover drags up and to the left.
    const QPoint a(3, 4), b(17, 11);
    const Case cases[] = {
        {"cmdLine", {canvas::ShapeKind::Line, a, b, false, false}, Qt::NoModifier},
        {"cmdLine", {canvas::ShapeKind::Line, a, b, true, false}, Qt::ShiftModifier},
        {"cmdRectangle", {canvas::ShapeKind::Rectangle, b, a, false, false}, Qt::NoModifier},
        {"cmdRectangle",
         {canvas::ShapeKind::Rectangle, a, b, true, true},
         Qt::ShiftModifier | Qt::ControlModifier},
        {"cmdEllipse", {canvas::ShapeKind::Ellipse, a, b, false, false}, Qt::NoModifier},
        {"cmdEllipse", {canvas::ShapeKind::Ellipse, b, a, false, true}, Qt::ControlModifier},
    };
    // Option 3 is 256 x 128 and option 2 is 128 x 32, so all the points used fit on both.
    for (int size : {3, 2}) {
        chooseSize(size);
        for (int zoom = 0; zoom < 2; ++zoom) {
            if (zoom)
                action("actZoomIn")->trigger();
            for (const Case &c : cases) {
                SCOPED_TRACE(testing::Message() << c.tool << " keys " << int(c.keys) << " size "
                                                << size << " k " << view()->pixelSize());
                // Starts each case from an empty canvas, since the comparison below is with a
                // shape drawn on a blank one.
                click("Command5"); // Clear
                click(c.tool);
                // The expected pixels come from drawShape on a separate canvas of the same size,
                // so the test checks that the mouse leads to the right call, not the geometry of
                // the shapes.
                canvas::LcdCanvas expected(lcd().width(), lcd().height());
                canvas::drawShape(expected, c.shape);
                const PixelSet shape = blackPixels(expected);
                // An empty shape would make the loop over its pixels pass without checking
                // anything.
                ASSERT_FALSE(shape.empty());
                const QPointF half(0.5, 0.5);
                mouseOnCanvas(QEvent::MouseButtonPress, c.shape.from + half, c.keys);
                mouseOnCanvas(QEvent::MouseMove, c.shape.to + half, c.keys);
                // The button is still down: the box must show the shape while the canvas holds
                // none of it.
                EXPECT_TRUE(black().empty());
                for (const auto &[x, y] : shape)
                    ASSERT_TRUE(showsBlack(x, y)) << x << "," << y;
                // Undo must still be disabled here, so neither clearing the canvas nor the
                // unfinished drag may leave a step behind.
                EXPECT_FALSE(action("actUndo")->isEnabled());
                mouseOnCanvas(QEvent::MouseButtonRelease, c.shape.to + half, c.keys);
                EXPECT_EQ(black(), shape);
                EXPECT_TRUE(window->findChild<CanvasPanel *>()->drawnSinceLoad());
                // One undo has to bring back the empty canvas, which shows that the whole shape
                // was a single step.
                undo();
                EXPECT_TRUE(black().empty());
            }
        }
    }
}

TEST_F(ToolsWindowTest, ShiftPressedWhileDraggingAndEscDropsTheShape)
{
    click("cmdLine");
    mouseOnCanvas(QEvent::MouseButtonPress, {2.5, 2.5});
    mouseOnCanvas(QEvent::MouseMove, {20.5, 6.5});
    // The pointer doesn't move here: the key alone must redraw the preview. The drag spans 18
    // across and 4 down, so it straightens to a level line ending at (20,2) instead of (20,6).
    QTest::keyPress(view(), Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(showsBlack(20, 2));  // straightened across at once
    EXPECT_FALSE(showsBlack(20, 6)); // no longer towards the pointer
    QTest::keyRelease(view(), Qt::Key_Shift);
    EXPECT_TRUE(showsBlack(20, 6));
    // Esc comes while the mouse button is still down. The move and the release that follow belong
    // to the dropped drag and must draw nothing.
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(showsBlack(20, 6));
    EXPECT_FALSE(showsBlack(2, 2));
    mouseOnCanvas(QEvent::MouseMove, {25.5, 9.5});
    mouseOnCanvas(QEvent::MouseButtonRelease, {25.5, 9.5});
    EXPECT_TRUE(black().empty());
    EXPECT_FALSE(action("actUndo")->isEnabled()); // nothing to undo: no step was made
    // The next drag works as ever; the pen width is the outline's.
    find<QComboBox>("Combo1")->setCurrentIndex(2); // x3
    click("cmdRectangle");
    drag({4, 4}, {14, 12});
    canvas::LcdCanvas expected(lcd().width(), lcd().height());
    // Has to be set before drawShape, which draws with the canvas's current pen width.
    expected.setPenWidth(3);
    canvas::drawShape(expected, {canvas::ShapeKind::Rectangle, {4, 4}, {14, 12}, false, false});
    EXPECT_EQ(black(), blackPixels(expected));
}

TEST_F(ToolsWindowTest, FillTakesTheAreaInThePenColourAsOneStep)
{
    click("cmdEllipse");
    // The centre of this ellipse is (21,16), the point clicked below to fill it.
    drag({2, 2}, {40, 30});
    const PixelSet outline = black();
    click("cmdFill");
    // Mouse clicks are in widget pixels, so the LCD point is multiplied by the zoom.
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, QPoint(21, 16) * view()->pixelSize());
    const PixelSet filled = black();
    EXPECT_TRUE(filled.count({21, 16}));
    // (1,1) and (45,16) lie outside the ellipse on two sides, so either one turning black would
    // mean that the fill leaked through the outline.
    EXPECT_FALSE(filled.count({1, 1}));
    EXPECT_FALSE(filled.count({45, 16}));
    // The box of the ellipse is 39 x 29, which makes an area of nearly 900 pixels, many times the
    // thin outline. The factor 5 leaves ample room for rounding.
    EXPECT_GT(filled.size(), 5 * outline.size());
    // Erase fills white: the black inside and the outline it touches go white at once.
    click("Command6");
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, QPoint(21, 16) * view()->pixelSize());
    EXPECT_TRUE(black().empty());
    // Two undos for two fills: the first brings back the black area, the second the bare outline.
    undo();
    EXPECT_EQ(black(), filled);
    undo();
    EXPECT_EQ(black(), outline);
}

TEST_F(ToolsWindowTest, TheTextToolSetsThePointOfPlaceTextAndPlotsNothing)
{
    click("cmdTextPoint");
    EXPECT_TRUE(view()->markerShown());
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20) * view()->pixelSize());
    EXPECT_TRUE(black().empty());
    EXPECT_FALSE(action("actUndo")->isEnabled());
    // The point is the whole LCD pixel that was clicked, without a fraction.
    EXPECT_EQ(window->lcdCanvas().position(), QPointF(30, 20));
    // The marker frames the point's pixel; Place Text takes it to the next line's start.
    auto markedAt = [this](int x, int y) {
        // Looks at the screen row just above the pixel, in the middle of its width: for (30,20) at
        // k = 4 that is (122,79). The spot counts as marked when it is strongly red with little
        // green.
        const int k = view()->pixelSize();
        const QImage shot = view()->grab().toImage();
        const QPoint top =
            QPointF(QPointF(x * k + k / 2, y * k - 1) * shot.devicePixelRatio()).toPoint();
        return qRed(shot.pixel(top)) > 180 && qGreen(shot.pixel(top)) < 80;
    };
    EXPECT_TRUE(markedAt(30, 20));
    find<QLineEdit>("pictxt")->setText(QStringLiteral("Hi"));
    click("cmdtext");
    const PixelSet text = black();
    ASSERT_FALSE(text.empty());
    for (const auto &[x, y] : text)
        EXPECT_GE(x, 30) << y;
    // Place Text moves the canvas's position down, so the next line's row is read from there
    // instead of being worked out from the font.
    const int next = int(window->lcdCanvas().position().y());
    EXPECT_GT(next, 20);
    EXPECT_TRUE(markedAt(0, next));
    EXPECT_FALSE(markedAt(30, 20));
    click("cmdPen");
    EXPECT_FALSE(view()->markerShown());
}

// Every move by its key and from the Edit menu, and its undo, at two sizes.
TEST_F(ToolsWindowTest, EveryMoveByItsKeyAndItsUndo)
{
    QMenu *edit = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuEdit"));
    ASSERT_NE(edit, nullptr);
    const std::pair<const char *, canvas::Move> moves[] = {
        {"actInvert", canvas::Move::Invert},
        {"actFlipHorizontally", canvas::Move::FlipHorizontally},
        {"actFlipVertically", canvas::Move::FlipVertically},
        {"actRotate180", canvas::Move::Rotate180},
        {"actShiftLeft", canvas::Move::ShiftLeft},
        {"actShiftRight", canvas::Move::ShiftRight},
        {"actShiftUp", canvas::Move::ShiftUp},
        {"actShiftDown", canvas::Move::ShiftDown}};
    // Option 5 is the square 128 x 128 and option 0 is 240 x 64, so mix-ups of width and height
    // show at the second.
    for (int size : {5, 0}) {
        click("Command5");
        chooseSize(size);
        click("cmdLine");
        // The picture must be lopsided, or a flip or turn could give the same image and fail the
        // check that something changed. A short slanted line at the top left and a column at the
        // right edge that starts at row 5 see to that.
        drag({0, 0}, {9, 3});
        drag({lcd().width() - 1, 5}, {lcd().width() - 1, lcd().height() - 1});
        for (const auto &[name, move] : moves) {
            QAction *a = action(name);
            SCOPED_TRACE(a->text().toStdString());
            EXPECT_TRUE(edit->actions().contains(a));
            // Without a shortcut there would be no key to press below.
            ASSERT_FALSE(a->shortcut().isEmpty());
            const QImage before = window->lcdCanvas().image();
            keys(a->shortcut());
            EXPECT_EQ(window->lcdCanvas().image(), canvas::movedPicture(before, move));
            EXPECT_NE(window->lcdCanvas().image(), before);
            // Also restores the picture, so the next move starts from the same one.
            undo();
            EXPECT_EQ(window->lcdCanvas().image(), before);
        }
    }
}

TEST_F(ToolsWindowTest, GettingStartedListsEveryToolAndMoveWithItsKey)
{
    action("mnuStart")->trigger();
    const QList<GuideWindow *> guides = window->findChildren<GuideWindow *>();
    // Exactly one guide window must exist, and its text is read next.
    ASSERT_EQ(guides.size(), 1);
    const QString text = guides[0]->text();
    for (const char *name :
         {"actToolPen", "actToolLine", "actToolRectangle", "actToolEllipse", "actToolFill",
          "actToolText", "actInvert", "actFlipHorizontally", "actFlipVertically", "actRotate180",
          "actShiftLeft", "actShiftRight", "actShiftUp", "actShiftDown"}) {
        const QAction *a = action(name);
        EXPECT_TRUE(text.contains(a->text())) << name;
        // The key is looked up in its native spelling, the form a user sees on this platform, and
        // taken from the action itself, so a changed shortcut has to appear in the guide too.
        EXPECT_TRUE(text.contains(a->shortcut().toString(QKeySequence::NativeText))) << name;
    }
}

// At sizes of "Other", from one pixel to the largest: a line from corner to corner, a
// rectangle round the whole canvas, a fill, and every move with its undo.
TEST_F(ToolsWindowTest, ToolsAndMovesAtTheSmallestOddAndLargestOtherSizes)
{
    for (const QSize size : {QSize(1, 1), QSize(7, 3), QSize(1024, 1024)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        click("Command5");
        find<QSpinBox>("spnLcdWidth")->setValue(size.width());
        find<QSpinBox>("spnLcdHeight")->setValue(size.height());
        click("optgrf_other");
        // The spin boxes are filled before the option is clicked; everything after this relies on
        // the canvas having taken that size.
        ASSERT_EQ(lcd(), size);
        // At 1 x 1 this is (0,0), so the drags start and end on the same pixel and must still draw
        // it.
        const QPoint far(size.width() - 1, size.height() - 1);
        click("cmdLine");
        drag({0, 0}, far);
        EXPECT_EQ(black(), setOf(canvas::linePixels({0, 0}, far)));
        click("cmdRectangle");
        drag(far, {0, 0});
        // Holds the line as well as the rectangle, since the canvas isn't cleared between the two
        // drags.
        canvas::LcdCanvas expected(size.width(), size.height());
        canvas::drawShape(expected, {canvas::ShapeKind::Line, {0, 0}, far, false, false});
        canvas::drawShape(expected, {canvas::ShapeKind::Rectangle, far, {0, 0}, false, false});
        EXPECT_EQ(black(), blackPixels(expected));
        for (const canvas::Move move : canvas::kMoves) {
            const QImage before = window->lcdCanvas().image();
            // Indexed by the value of the move, so the names must stand in the order of the
            // enumerators.
            const char *names[] = {"actInvert",    "actFlipHorizontally", "actFlipVertically",
                                   "actRotate180", "actShiftLeft",        "actShiftRight",
                                   "actShiftUp",   "actShiftDown"};
            action(names[int(move)])->trigger();
            const QImage moved = canvas::movedPicture(before, move);
            EXPECT_EQ(window->lcdCanvas().image(), moved) << int(move);
            if (moved == before) // a move that changes nothing makes no step to undo
                continue;
            // Skipped for a move without effect, such as flipping a single pixel; an undo there
            // would take back the rectangle instead.
            undo();
            EXPECT_EQ(window->lcdCanvas().image(), before) << int(move);
        }
        click("cmdFill");
        click("Command6"); // Erase: the outline and what joins it across edges go white
        mouseOnCanvas(QEvent::MouseButtonPress, {0.5, 0.5});
        mouseOnCanvas(QEvent::MouseButtonRelease, {0.5, 0.5});
        // The moves have all been undone, so this canvas still matches the real one and needs only
        // the same white fill from (0,0).
        expected.setPenColor(canvas::kWhite);
        canvas::fillArea(expected, {0, 0});
        EXPECT_EQ(black(), blackPixels(expected));
        EXPECT_FALSE(black().count({0, 0}));
        // Back to drawing in black; otherwise the line at the next size would be drawn in white on
        // a white canvas.
        click("Command7");
    }
}

// Alt+Down on a drop-down list opens it, as everywhere; on the canvas it shifts.
TEST_F(ToolsWindowTest, AltDownOpensAFocusedListInsteadOfShiftingThePicture)
{
    click("cmdLine");
    drag({0, 0}, {9, 3});
    const QImage before = window->lcdCanvas().image();
    auto *list = find<QComboBox>("Combo1");
    // The same key is sent twice in this test, and the focused widget decides its meaning: first
    // the list, then the canvas.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(window->lcdCanvas().image(), before);
    EXPECT_TRUE(list->view()->isVisible());
    // The open list is a popup that would take the keyboard, so it's closed before the canvas gets
    // the focus.
    list->hidePopup();
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(window->lcdCanvas().image(), canvas::movedPicture(before, canvas::Move::ShiftDown));
}
