// The canvas as a pixel editor, worked as a person works it: whole square pixels that use
// the room, the zoom, the grid, strokes that follow the hand, and undo and redo.
#include "app/panels/canvasarea.h"
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "pixelset.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <vector>

namespace {
constexpr QRgb kBlackPixel = 0xFF000000u;
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;

// What undo and redo must give back: the pixels, the rows, the lock of the size options,
// and what Convert makes of them in both byte matrices.
struct Seen
{
    QImage image;
    QList<QStringList> rows;
    bool sizeLocked = false;
    QString vertical;
    QString horizontal;

    bool operator==(const Seen &o) const
    {
        return image == o.image && rows == o.rows && sizeLocked == o.sizeLocked &&
               vertical == o.vertical && horizontal == o.horizontal;
    }
};

class EditorWindowTest : public ActiveWindowTest
{
protected:
    CanvasArea *area() const { return find<CanvasArea>("PictureArea"); }
    int k() const { return view()->pixelSize(); }

    // Lets the window lay itself out after a resize.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void resizeWindow(QSize size)
    {
        window->resize(size);
        settle();
    }

    bool sizeLocked() const { return !find("optgrf_0")->isEnabled(); }

    Seen seen()
    {
        Seen s;
        s.image = window->lcdCanvas().image();
        s.rows = ws().pixelRows;
        s.sizeLocked = sizeLocked();
        click("Option2_0");
        click("Command9");
        s.vertical = find<TextBox>("Text3")->text();
        click("Option2_1");
        click("Command9");
        s.horizontal = find<TextBox>("Text3")->text();
        return s;
    }

    PixelSet blackPixels() const { return ::blackPixels(window->lcdCanvas()); }

    // "Import..." of a picture file, with OK in the import dialog.
    void importFile(const QString &path)
    {
        host.openAnswers.enqueue({path, 0});
        host.dialogScripts.enqueue([](QDialog &d) {
            auto *buttons = d.findChild<QDialogButtonBox *>(QStringLiteral("importButtons"));
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        click("cmdimport");
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(EditorWindowTest, PixelsAreWholeSquaresForEverySizeAtTwoWindowSizes)
{
    action("actPixelGrid")->trigger(); // off: the blocks alone
    std::map<int, int> smallK;
    for (QSize windowSize : {QSize(1, 1), QSize(1900, 1150)}) { // the least size, and large
        resizeWindow(windowSize);
        for (int i = 0; i < 7; ++i) {
            click("Command5"); // Clear: a white canvas with the sizes free
            chooseSize(i);
            SCOPED_TRACE(testing::Message() << "window " << window->width() << "x"
                                            << window->height() << ", size " << i);
            const QSize grid = lcd();
            // k is the largest whole number from 2 up whose box fits the room.
            const QSize room = area()->maximumViewportSize();
            EXPECT_GE(k(), CanvasArea::kMinPixelSize);
            EXPECT_TRUE(k() == CanvasArea::kMinPixelSize || (grid.width() * k() <= room.width() &&
                                                             grid.height() * k() <= room.height()));
            EXPECT_TRUE(grid.width() * (k() + 1) > room.width() ||
                        grid.height() * (k() + 1) > room.height());
            // The size table's box is the grid at k x k, from the base box 240k x 64k.
            EXPECT_EQ(ws().baseWidth, 240 * k());
            EXPECT_EQ(ws().baseHeight, 64 * k());
            EXPECT_EQ(view()->size(), grid * k());
            EXPECT_EQ(QSize(window->boxWidth(), window->boxHeight()), grid * k());
            // Two pixels drawn show as blocks of exactly k x k screen pixels.
            dot(QPointF(1.5, 1.5));
            dot(QPointF(grid.width() - 0.5, grid.height() - 0.5));
            const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QImage blocks(grid * k(), QImage::Format_RGB32);
            blocks.fill(kWhitePixel);
            for (QPoint pixel : {QPoint(1, 1), QPoint(grid.width() - 1, grid.height() - 1)})
                for (int y = 0; y < k(); ++y)
                    for (int x = 0; x < k(); ++x)
                        blocks.setPixel(pixel.x() * k() + x, pixel.y() * k() + y, kBlackPixel);
            EXPECT_TRUE(shown == blocks) << "the screen pixels are not the blocks at k " << k();
            if (windowSize == QSize(1, 1))
                smallK[i] = k();
            else
                EXPECT_GT(k(), smallK[i]); // the larger window gives the pixels more room
        }
    }
}

TEST_F(EditorWindowTest, AFastDragLeavesAConnectedLine)
{
    // Three pointer positions far apart, as a quick hand gives them.
    press(QPointF(2.5, 3.5));
    move(QPointF(230.5, 60.5));
    move(QPointF(120.5, 1.5));
    release(QPointF(120.5, 1.5));
    PixelSet black = blackPixels();
    EXPECT_TRUE(onePiece(black));
    for (auto at : {std::pair{2, 3}, {230, 60}, {120, 1}})
        EXPECT_TRUE(black.count(at)) << at.first << "," << at.second;
    EXPECT_EQ(black.size(), std::size_t(229 + 110)); // a pixel per column, the turn shared

    // A wide pen leaves a band without gaps.
    click("Command5");
    find<QComboBox>("Combo1")->setCurrentIndex(2); // "x3"
    press(QPointF(10.5, 60.5));
    move(QPointF(200.5, 5.5));
    release(QPointF(200.5, 5.5));
    black = blackPixels();
    EXPECT_TRUE(onePiece(black));
    EXPECT_GE(black.size(), std::size_t(3 * 191));
}

TEST_F(EditorWindowTest, UndoGivesBackEachStepAndRedoItsResult)
{
    BmpBuilder file;
    file.width = 240;
    file.height = 64;
    file.bit = [](int x, int y) { return (x / 5 + y / 3) % 2 == 0; };
    const QString bitmap = writeTestFile(dir.path(), QStringLiteral("a.bmp"), file.build());
    QImage picture(128, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            if ((x * x + y * y) % 7 == 0)
                picture.setPixel(x, y, kBlackPixel);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QString pictureFile = writeTestFile(dir.path(), QStringLiteral("p.png"), png);

    struct Step
    {
        const char *name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"a stroke",
         [&] {
             press(QPointF(5.5, 5.5));
             move(QPointF(100.5, 40.5));
             release(QPointF(100.5, 40.5));
         }},
        {"a Load", [&] { load(bitmap); }},
        {"a Clear", [&] { click("Command5"); }},
        {"a size", [&] { chooseSize(1); }},
        {"a Place Text",
         [&] {
             dot(QPointF(10.5, 10.5)); // a step of its own: where the text goes
             find<QLineEdit>("pictxt")->setText(QStringLiteral("Hi 42"));
             click("cmdtext");
         }},
        {"an Import", [&] { importFile(pictureFile); }},
    };
    std::vector<Seen> states{seen()};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const Seen after = seen();
        ASSERT_FALSE(after == states.back()) << "the step changed nothing";
        undo();
        if (std::string(step.name) == "a Place Text") {
            undo(); // the dot before it
            EXPECT_TRUE(seen() == states.back());
            keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
        } else {
            EXPECT_TRUE(seen() == states.back());
        }
        keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        EXPECT_TRUE(seen() == after);
        states.push_back(after);
    }
    EXPECT_TRUE(states[2].sizeLocked);  // the load locked the sizes
    EXPECT_FALSE(states[3].sizeLocked); // the Clear freed them
    EXPECT_TRUE(states[6].sizeLocked);  // the import locked them again

    // All the way back and forward again, through the same states.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        undo();
        if (i == 4)
            undo(); // the dot before Place Text
        EXPECT_TRUE(seen() == states[i]) << "back to state " << i;
    }
    EXPECT_FALSE(action("actUndo")->isEnabled());
    for (std::size_t i = 1; i < states.size(); ++i) {
        keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
        if (i == 5)
            keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
        EXPECT_TRUE(seen() == states[i]) << "forward to state " << i;
    }
    EXPECT_FALSE(action("actRedo")->isEnabled());
    EXPECT_EQ(ws().lcdWidth, 128); // the size came back with its step
    EXPECT_TRUE(find<QRadioButton>("optgrf_1")->isChecked());
}

TEST_F(EditorWindowTest, AHundredStepsCanBeUndone)
{
    for (int i = 0; i < 101; ++i)
        dot(QPointF(i * 2 + 0.5, (i % 60) + 0.5));
    for (int i = 0; i < 110; ++i) // more than there are: the extra ones do nothing
        undo();
    EXPECT_EQ(blackPixels(), (std::set<std::pair<int, int>>{{0, 0}}));
    keys(QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(blackPixels().size(), 2u);
}

TEST_F(EditorWindowTest, UndoWaitsWhileAStrokeIsDrawnAndANewStepDropsTheRedo)
{
    dot(QPointF(3.5, 3.5));
    press(QPointF(20.5, 20.5));
    undo(); // refused: the stroke is not finished
    EXPECT_TRUE(window->lcdCanvas().isBlack(3, 3));
    EXPECT_FALSE(action("actUndo")->isEnabled());
    release(QPointF(20.5, 20.5));
    EXPECT_TRUE(action("actUndo")->isEnabled());
    undo();
    EXPECT_FALSE(window->lcdCanvas().isBlack(20, 20));
    EXPECT_TRUE(action("actRedo")->isEnabled());
    dot(QPointF(30.5, 30.5));
    EXPECT_FALSE(action("actRedo")->isEnabled());
    // Steps that change nothing make no step.
    click("Command6"); // Erase
    dot(QPointF(60.5, 60.5));
    undo();
    EXPECT_FALSE(window->lcdCanvas().isBlack(30, 30));
}

TEST_F(EditorWindowTest, ZoomKeysChangeKByOneAndFitRestoresIt)
{
    const int fitted = k();
    ASSERT_GE(fitted, CanvasArea::kMinPixelSize);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(k(), fitted + 1);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    EXPECT_EQ(k(), fitted + 2);
    EXPECT_EQ(view()->size(), lcd() * k());
    EXPECT_EQ(ws().baseWidth, 240 * k());
    // Larger than the room: it scrolls.
    EXPECT_GT(area()->horizontalScrollBar()->maximum() + area()->verticalScrollBar()->maximum(), 0);
    keys(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(k(), fitted + 1);
    EXPECT_FALSE(area()->fitting());
    EXPECT_EQ(find<QLabel>("statusZoom")->text(), QStringLiteral("Zoom %1\u00D7").arg(k()));
    // Zoomed back to the fitting k by hand, it fits again (and follows the window).
    keys(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(k(), fitted);
    EXPECT_TRUE(area()->fitting());
    EXPECT_EQ(find<QLabel>("statusZoom")->text(), QStringLiteral("Zoom %1\u00D7 (Fit)").arg(k()));
    keys(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    keys(QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_EQ(k(), fitted);
    EXPECT_EQ(area()->horizontalScrollBar()->maximum() + area()->verticalScrollBar()->maximum(), 0);
    for (int i = 0; i < 40; ++i)
        keys(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(k(), CanvasArea::kMinPixelSize);
    EXPECT_FALSE(action("actZoomOut")->isEnabled());
    keys(QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_EQ(k(), fitted);
    EXPECT_EQ(find<QLabel>("statusZoom")->text(), QStringLiteral("Zoom %1\u00D7 (Fit)").arg(k()));

    // Ctrl+wheel zooms about the pointer: the LCD pixel under it stays under it, once the
    // canvas is larger than the room both ways.
    while (area()->horizontalScrollBar()->maximum() == 0 ||
           area()->verticalScrollBar()->maximum() == 0)
        keys(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    const int before = k();
    const QPoint at(view()->width() * 3 / 4, view()->height() / 3);
    const QPoint inRoom = view()->mapTo(area()->viewport(), at);
    const QPointF pixel = QPointF(at) / k();
    for (int notch = 1; notch <= 3; ++notch) {
        // The canvas leaves the wheel to its room, as the toolkit passes it on.
        const QPoint local = view()->mapFrom(area()->viewport(), inRoom);
        QWheelEvent onCanvas(local, view()->mapToGlobal(local), QPoint(), QPoint(0, 120),
                             Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view(), &onCanvas);
        EXPECT_FALSE(onCanvas.isAccepted());
        QWheelEvent wheel(inRoom, area()->viewport()->mapToGlobal(inRoom), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area()->viewport(), &wheel);
        EXPECT_EQ(k(), before + notch);
        const QPointF under = QPointF(view()->mapFrom(area()->viewport(), inRoom)) / k();
        EXPECT_LT(std::abs(under.x() - pixel.x()), 1.0) << notch;
        EXPECT_LT(std::abs(under.y() - pixel.y()), 1.0) << notch;
    }
    EXPECT_EQ(find<QLabel>("statusZoom")->text(), QStringLiteral("Zoom %1\u00D7").arg(k()));

    // A zoom of the user stays when the window changes; Fit follows the window again.
    const int zoomed = k();
    resizeWindow(window->size() + QSize(400, 300));
    EXPECT_EQ(k(), zoomed);
    keys(QKeySequence(Qt::CTRL | Qt::Key_0));
    const int larger = k();
    EXPECT_GT(larger, fitted);
    resizeWindow(QSize(1, 1));
    EXPECT_LT(k(), larger);
}

TEST_F(EditorWindowTest, DrawAndEraseShowWhichIsActiveOverACrossHair)
{
    auto *draw = find<QPushButton>("Command7");
    auto *erase = find<QPushButton>("Command6");
    EXPECT_EQ(view()->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(draw->isCheckable() && draw->isChecked());
    EXPECT_FALSE(erase->isChecked());
    click("Command6");
    EXPECT_TRUE(erase->isChecked());
    EXPECT_FALSE(draw->isChecked());
    EXPECT_EQ(window->lcdCanvas().penColor(), canvas::kWhite);
    click("Command6"); // pressed again it stays pressed, and still enables "Load inverted"
    EXPECT_TRUE(erase->isChecked());
    click("Command7");
    EXPECT_TRUE(draw->isChecked());
    EXPECT_FALSE(erase->isChecked());
    EXPECT_EQ(window->lcdCanvas().penColor(), canvas::kBlack);
}

TEST_F(EditorWindowTest, TheStatusBarShowsThePixelUnderThePointer)
{
    auto *status = find<QLabel>("statusPosition");
    move(QPointF(12.5, 7.9)); // no button held
    EXPECT_EQ(status->text(), QStringLiteral("Pixel 12, 7"));
    // A screen reader reads the position itself, and what it is as the description.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Pixel 12, 7"));
    EXPECT_EQ(read->text(QAccessible::Description), QStringLiteral("Pointer Position"));
    EXPECT_TRUE(find("lblxy")->isHidden()); // the position label keeps its own rules
    EXPECT_EQ(find<QLabel>("lblxy")->text(), QStringLiteral("X,Y Position"));
    EXPECT_TRUE(blackPixels().empty());
    move(QPointF(239.9, 63.9));
    EXPECT_EQ(status->text(), QStringLiteral("Pixel 239, 63"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view(), &leave);
    EXPECT_TRUE(status->text().isEmpty());
    press(QPointF(5.5, 5.5));
    move(QPointF(-3, 20)); // held outside the box: no pixel of the LCD
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_EQ(find<QLabel>("lblxy")->text(), QStringLiteral("X:-3 Y:20"));
    release(QPointF(-3, 20));
}

TEST_F(EditorWindowTest, TheGridShowsFromSixScreenPixelsAndTheViewMenuSwitchesIt)
{
    auto lineShown = [&] {
        // The first screen column of LCD column 1, halfway down a white canvas.
        const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return shown.pixel(k(), shown.height() / 2) != kWhitePixel;
    };
    EXPECT_TRUE(action("actPixelGrid")->isChecked());
    while (k() > CanvasArea::kMinPixelSize)
        keys(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    for (int size = CanvasArea::kMinPixelSize; size <= 8; ++size) {
        ASSERT_EQ(k(), size);
        EXPECT_EQ(lineShown(), size >= CanvasView::kGridFrom) << size;
        keys(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    }
    action("actPixelGrid")->trigger();
    EXPECT_FALSE(lineShown());
    action("actPixelGrid")->trigger();
    EXPECT_TRUE(lineShown());
}
