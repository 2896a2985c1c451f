#include "app/preview/previewwindow.h"
#include "app/widgets/lcdpicturewidget.h"
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>

namespace {

const QString kFileNote = QStringLiteral("The horizontal bytes come from the file loaded last: "
                                         "Convert again to include the drawing.");
const QString kPicHead =
    QStringLiteral("PIC header: 240x64, vertical, buffer 32, delay 10 ms, direct LCD");

class PreviewWindowTest : public WindowTest
{
protected:
    // A 240 x 64 file of diagonal stripes: bit 1 (white) where (x + y) / 3 is odd.
    QString stripesFile()
    {
        BmpBuilder b;
        b.width = 240;
        b.height = 64;
        b.bit = [](int x, int y) { return ((x + y) / 3) % 2 == 1; };
        return writeTestFile(dir.path(), QStringLiteral("stripes.bmp"), b.build());
    }

    PreviewWindow *openPreview()
    {
        click("cmdpreview");
        return find<PreviewWindow>("frmPreview");
    }
    QString status() { return find<QLabel>("lblPreviewStatus")->text(); }

    // Dark pixels of the decoded picture are the canvas's black ones.
    ::testing::AssertionResult showsTheCanvas(const Preview &p)
    {
        const canvas::LcdCanvas &c = window->lcdCanvas();
        if (p.picture.size() != QSize(c.width(), c.height()))
            return ::testing::AssertionFailure() << "size differs";
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                if (((p.picture.pixel(x, y) & 0xFFFFFF) == 0) != c.isBlack(x, y))
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PreviewWindowTest, FollowsTheOutputWindowThroughTheWorkFlow)
{
    load(stripesFile());
    PreviewWindow *preview = openPreview();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("LCD Preview"));
    EXPECT_EQ(status(), QStringLiteral("Matches the canvas"));
    EXPECT_TRUE(showsTheCanvas(preview->preview()));
    EXPECT_TRUE(window->lcdCanvas().isBlack(0, 0));

    // A dot on a white pixel: the load text no longer shows the canvas.
    ASSERT_FALSE(window->lcdCanvas().isBlack(4, 0));
    dot(QPointF(4.5, 0.5));
    EXPECT_EQ(status(), "1 pixel differs from the canvas — " + kFileNote);
    EXPECT_EQ(preview->preview().differences.constScanLine(0)[4], 255);
    click("Command9"); // Convert with horizontal bytes: the canvas is no longer the file's
    EXPECT_EQ(status(), QStringLiteral("Matches the canvas"));
    EXPECT_TRUE(showsTheCanvas(preview->preview()));

    click("Option2_0"); // vertical bytes read the canvas
    click("Command9");
    EXPECT_EQ(status(), QStringLiteral("Matches the canvas"));
    EXPECT_TRUE(showsTheCanvas(preview->preview()));

    click("Command15"); // Reformat For Output
    EXPECT_EQ(status(), kPicHead + QStringLiteral(" — Matches the canvas"));

    // Typing over character 101 (in chunk 3, behind the header and three wait texts).
    auto *out = find<TextBox>("Text3");
    QTextCursor cursor(out->document());
    cursor.setPosition(100);
    cursor.setPosition(101, QTextCursor::KeepAnchor);
    out->setTextCursor(cursor);
    QTest::keyClick(out, Qt::Key_X);
    ASSERT_EQ(out->text()[100], u'x');
    EXPECT_EQ(status(), "Not decodable: character 101 is 'x' — " + kPicHead);

    click("Command13"); // Clear
    EXPECT_EQ(status(), QStringLiteral("Nothing to decode: the output window is empty"));
    click("Command14"); // Restore: Convert's vertical bytes again
    EXPECT_EQ(status(), QStringLiteral("Matches the canvas"));
}

TEST_F(PreviewWindowTest, LooksLikeAnLcdInTheChosenColours)
{
    load(stripesFile());
    dot(QPointF(4.5, 0.5));
    PreviewWindow *preview = openPreview();
    preview->resize(1200, 500);
    auto *view = find<LcdPictureWidget>("lcdPreview");
    ASSERT_TRUE(waitFor([&] { return view->geometryNow().zoom >= 4; }));
    const LcdGeometry g = view->geometryNow();
    auto colourAt = [&](QPoint lcdPixel) {
        const QImage shot = view->grab().toImage();
        return shot.pixel(g.cell(lcdPixel).center()) | 0xFF000000u;
    };
    auto *colours = find<QComboBox>("cboColours");
    ASSERT_EQ(colours->count(), 3);
    EXPECT_EQ(colours->itemText(0), QStringLiteral("Green backlight"));
    EXPECT_EQ(colours->itemText(1), QStringLiteral("Blue negative"));
    EXPECT_EQ(colours->itemText(2), QStringLiteral("White"));
    QList<QRgb> darkSeen;
    for (int i = 0; i < 3; ++i) {
        colours->setCurrentIndex(i);
        const LcdColours &c = kLcdColours[std::size_t(i)];
        EXPECT_EQ(colourAt(QPoint(0, 0)), c.on) << c.name;  // a black pixel of the file
        EXPECT_EQ(colourAt(QPoint(3, 0)), c.off) << c.name; // a white one
        const QImage shot = view->grab().toImage();
        // The gap right of a pixel is glass.
        const QRect cell = g.cell(QPoint(0, 0));
        EXPECT_EQ(shot.pixel(cell.right() + 1, cell.center().y()) | 0xFF000000u, c.glass);
        darkSeen << colourAt(QPoint(0, 0));
    }
    EXPECT_NE(darkSeen[0], darkSeen[1]);
    EXPECT_NE(darkSeen[1], darkSeen[2]);
    // The differing pixel is red while "Show differences" is ticked.
    colours->setCurrentIndex(2);
    auto *differences = find<QCheckBox>("chkDifferences");
    EXPECT_TRUE(differences->isChecked());
    const QColor marked = QColor::fromRgb(colourAt(QPoint(4, 0)));
    EXPECT_GT(marked.red(), 150);
    EXPECT_LT(marked.green(), 100);
    click("chkDifferences");
    EXPECT_EQ(colourAt(QPoint(4, 0)), kLcdColours[2].off);
}

TEST_F(PreviewWindowTest, SavePngWritesTheDecodedPicture)
{
    load(stripesFile());
    dot(QPointF(4.5, 0.5)); // the preview shows the file's rows, not the canvas
    PreviewWindow *preview = openPreview();
    host.saveAnswers.enqueue({dir.filePath(QStringLiteral("lcd")), 0});
    click("cmdSavePng");
    ASSERT_FALSE(host.saveDialogs.isEmpty());
    EXPECT_EQ(host.saveDialogs.last().filter, QStringLiteral("PNG picture (*.png)|*.png"));
    EXPECT_TRUE(host.messages.isEmpty());
    const QImage back(dir.filePath(QStringLiteral("lcd.png")), "PNG");
    ASSERT_FALSE(back.isNull());
    const QImage &decoded = preview->preview().picture;
    ASSERT_EQ(back.size(), decoded.size());
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            ASSERT_EQ(back.pixel(x, y) | 0xFF000000u, decoded.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(decoded.pixel(4, 0), 0xFFFFFFFFu);

    host.saveAnswers.enqueue({dir.filePath(QStringLiteral("missing/lcd.png")), 0});
    click("cmdSavePng");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("File Save Error - ")));
    click("cmdSavePng"); // cancelled: quiet
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(PreviewWindowTest, OneWindowWithNamedControls)
{
    auto *previewButton = find<QPushButton>("cmdpreview");
    EXPECT_EQ(previewButton->text(), QStringLiteral("Preview"));
    EXPECT_EQ(previewButton->accessibleName(), QStringLiteral("LCD preview"));
    EXPECT_EQ(previewButton->parentWidget(), find("Frame8"));
    PreviewWindow *first = openPreview();
    first->close();
    PreviewWindow *second = openPreview();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(window->findChildren<PreviewWindow *>().size(), 1);
    EXPECT_FALSE(second->isModal());
    EXPECT_EQ(find<QLabel>("lblPreviewStatus")->accessibleDescription(),
              QStringLiteral("Preview status"));
    EXPECT_EQ(find<QComboBox>("cboColours")->accessibleName(), QStringLiteral("Colours"));
    EXPECT_FALSE(find<QPushButton>("cmdSavePng")->isEnabled()); // nothing decoded yet
}

// What assistive technology reads of the status line after each kind of change: the
// status itself as the name, "Preview status" as what the line is. (The announcement of
// a change goes through the platform's bridge, which the offscreen platform has not.)
TEST_F(PreviewWindowTest, AssistiveTechnologyReadsEveryStatus)
{
    load(stripesFile());
    openPreview();
    auto *label = find<QLabel>("lblPreviewStatus");
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(label);
    ASSERT_TRUE(read);
    // Each kind of status: a match, a difference, a PIC header, a fault, nothing.
    const std::function<void()> changes[] = {
        [] {},
        [&] { dot(QPointF(4.5, 0.5)); },
        [&] {
            click("Option2_0");
            click("Command9");
            click("Command15");
        },
        [&] { find<TextBox>("Text3")->setText(QStringLiteral("*0200000")); },
        [&] { click("Command13"); },
    };
    QStringList heard;
    for (const auto &change : changes) {
        change();
        EXPECT_EQ(read->text(QAccessible::Name), status());
        EXPECT_EQ(read->text(QAccessible::Description), QStringLiteral("Preview status"));
        heard << read->text(QAccessible::Name);
    }
    heard.removeDuplicates();
    EXPECT_EQ(heard.size(), 5) << "every change gave another status";
}
