/*
 * Drives the window's canvas through its named widgets and checks the result in the canvas pixels,
 * the settings from ws(), the text box and the bytes of saved files. Dialogs are answered by host:
 * a test queues an answer before the click that opens the dialog, and a click with nothing queued
 * counts as cancelled. Messages gather in host.messages, so the loops clear that list before the
 * load they judge. Loading locks the size options, which is why the tests press Clear (Command5)
 * before choosing another size.
 */
#include "app/panels/canvasview.h"
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "canvas/bitmapfile.h"
#include "common/filenames.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class CanvasWindowTest : public WindowTest
{
protected:
    // Counts on the canvas's own pixels, not on the enlarged view, by adding isBlack as 0 or 1;
    // the tests can therefore compare exact numbers whatever the zoom.
    int blackCount() const
    {
        const canvas::LcdCanvas &c = window->lcdCanvas();
        int n = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                n += c.isBlack(x, y);
        return n;
    }

    // Saves the canvas into the test's folder; returns the path.
    QString saveInDir(const QString &name)
    {
        const QString path = dir.filePath(name);
        // The name should already end in .bmp. Saving adds the extension to a name without one,
        // and the path returned here would then not be that of the file written.
        saveCanvas(path);
        return path;
    }

    // Removed with its contents when the fixture goes, so the tests do not see one another's
    // files.
    QTemporaryDir dir;
};
} // namespace

TEST_F(CanvasWindowTest, PressMoveReleasePlotAndShowThePosition)
{
    auto *xy = find<QLabel>("lblxy");
    // Positions are in canvas pixels with fractions, and the pixel hit is the whole part: (3.5,
    // 9.5) is pixel (3, 9).
    press(QPointF(3.5, 9.5));
    EXPECT_TRUE(ws().penDown);
    EXPECT_FALSE(xy->isHidden());
    EXPECT_EQ(xy->text(), QStringLiteral("X,Y Position")); // a press alone keeps the caption
    EXPECT_TRUE(window->lcdCanvas().isBlack(3, 9));
    move(QPointF(12.6, 5.2));
    EXPECT_EQ(xy->text(), QStringLiteral("X:12 Y:5"));
    EXPECT_TRUE(window->lcdCanvas().isBlack(12, 5));
    // The move is joined to the press by a line of dots: one pixel in each of the ten
    // columns from 3 to 12.
    EXPECT_EQ(blackCount(), 10);
    move(QPointF(-0.4, 70)); // outside the grid, still held
    // Coordinates are rounded down and not clamped to the grid: -0.4 becomes -1, where cutting off
    // the fraction would give 0, and 70 is shown although the canvas has 64 rows.
    EXPECT_EQ(xy->text(), QStringLiteral("X:-1 Y:70"));
    release(QPointF(-0.4, 70));
    EXPECT_FALSE(ws().penDown);
    EXPECT_TRUE(xy->isHidden());
    EXPECT_TRUE(window->lcdCanvas().isBlack(12, 5));

    // Moving with no button held plots nothing and leaves the caption alone.
    const int drawn = blackCount();
    move(QPointF(100.5, 30.5));
    EXPECT_FALSE(window->lcdCanvas().isBlack(100, 30));
    EXPECT_EQ(blackCount(), drawn);
    EXPECT_EQ(xy->text(), QStringLiteral("X:-1 Y:70"));
    EXPECT_TRUE(xy->isHidden());
}

TEST_F(CanvasWindowTest, PenSizeEraseAndDraw)
{
    auto *combo = find<QComboBox>("Combo1");
    combo->setCurrentIndex(5); // "x10"
    EXPECT_EQ(window->lcdCanvas().penWidth(), 10);
    dot(QPointF(50.5, 30.5));
    // The dot lies far enough from the edges for the whole disc to fit, so the count equals the
    // number of offsets in it.
    EXPECT_EQ(blackCount(), int(canvas::discOffsets(10).size()));
    click("Command6"); // Erase
    combo->setCurrentIndex(0);
    dot(QPointF(50.5, 30.5));
    // The eraser is back at the first pen size, so it takes exactly one pixel out of the middle of
    // the disc.
    EXPECT_EQ(blackCount(), int(canvas::discOffsets(10).size()) - 1);
    click("Command7"); // Draw
    press(QPointF(0.5, 0.5));
    EXPECT_TRUE(window->lcdCanvas().isBlack(0, 0));
}

TEST_F(CanvasWindowTest, EraseEnablesLoadInvertedEvenWithNothingLoaded)
{
    auto *invert = find<QCheckBox>("chkinvert");
    load(QString()); // a cancelled load disables it
    EXPECT_FALSE(invert->isEnabled());
    click("Command6");
    EXPECT_TRUE(invert->isEnabled());
    EXPECT_TRUE(invert->isChecked());
}

TEST_F(CanvasWindowTest, PlaceTextAfterClearStartsTopLeftAndSecondGoesOneLineLower)
{
    // Leaves something for Clear to wipe; if it survived, the pixel counts below would include
    // more than the text.
    dot(QPointF(100, 40));
    click("Command5"); // Clear
    EXPECT_EQ(window->lcdCanvas().position(), QPointF(0, 0));
    find<QLineEdit>("pictxt")->setText(QStringLiteral("AB"));
    click("cmdtext");
    const int line = window->lcdCanvas().lineHeight();
    EXPECT_EQ(window->lcdCanvas().position(), QPointF(0, line));
    const int firstLine = blackCount();
    EXPECT_GT(firstLine, 0);
    click("cmdtext");
    EXPECT_EQ(window->lcdCanvas().position(), QPointF(0, 2 * line));
    // An exact doubling means that the second text neither overlaps the first nor loses pixels.
    EXPECT_EQ(blackCount(), 2 * firstLine);
    // The first text stands in the first line, the second directly below it.
    int leftmost = 999, topmost = 999;
    for (int y = 0; y < line; ++y)
        for (int x = 0; x < 60; ++x)
            if (window->lcdCanvas().isBlack(x, y)) {
                leftmost = std::min(leftmost, x);
                topmost = std::min(topmost, y);
            }
    EXPECT_LT(leftmost, 4);
    EXPECT_LT(topmost, line);
    // Compares the two lines pixel by pixel, with the second shifted down by one line height.
    for (int y = 0; y < line; ++y)
        for (int x = 0; x < 60; ++x)
            EXPECT_EQ(window->lcdCanvas().isBlack(x, y), window->lcdCanvas().isBlack(x, y + line));
}

TEST_F(CanvasWindowTest, FontDialogTakesFaceAndSizeAndCancelKeepsTheFont)
{
    const QFont before = window->lcdCanvas().font();
    click("cmdfont"); // cancelled
    EXPECT_EQ(window->lcdCanvas().font(), before);
    QFont chosen(QStringLiteral("DejaVu Sans Mono"), 20);
    // Bold and italic are set on the answer so that the checks below can show they are dropped:
    // the canvas takes the family and the point size and leaves the style.
    chosen.setBold(true);
    chosen.setItalic(true);
    host.fontAnswers.enqueue(chosen);
    click("cmdfont");
    const QFont after = window->lcdCanvas().font();
    EXPECT_EQ(after.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(after.pointSize(), 20);
    EXPECT_FALSE(after.bold());
    EXPECT_FALSE(after.italic());
}

TEST_F(CanvasWindowTest, SaveThenLoadForEverySize)
{
    for (int i = 0; i < 7; ++i) {
        click("Command5"); // Clear enables the size options again
        chooseSize(i);
        const int w = ws().lcdWidth, h = ws().lcdHeight;
        find<QComboBox>("Combo1")->setCurrentIndex(2);
        // Spreads twelve dots over any of the sizes by wrapping at the edges: at 240x64, k = 7
        // gives x = 259 % 240 = 19 and y = 77 % 64 = 13. The added 0.5 aims at the middle of a
        // pixel.
        for (int k = 0; k < 12; ++k)
            dot(QPointF((k * 37) % w + 0.5, (k * 11) % h + 0.5));
        const QImage drawn = window->lcdCanvas().image();
        const QString path = saveInDir(QStringLiteral("size%1.bmp").arg(i));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray file = saved.readAll();
        // The pixel rows of a one-bit BMP start after 14 bytes of file header, 40 of info header
        // and 8 for two colours, 62 in total. At 240x64 a row of 30 bytes is padded to 32, which
        // gives 62 + 32 * 64 = 2110.
        EXPECT_EQ(file.size(), 62 + canvas::bmpRowStride(w) * h);

        click("Command5");
        for (bool invert : {true, false}) {
            // The load in the first round leaves the box disabled, so it is enabled again for the
            // second.
            find<QCheckBox>("chkinvert")->setEnabled(true);
            find<QCheckBox>("chkinvert")->setChecked(invert);
            host.messages.clear();
            load(path);
            // A saved file has 1 bits for white: read without inversion the load says so.
            EXPECT_EQ(host.messages.size(), invert ? 0 : 1) << i;
            EXPECT_EQ(window->lcdCanvas().image(), drawn) << i;
            const QString text = find<TextBox>("Text3")->text();
            // Two hex digits for a byte of eight pixels, without the row padding of the file: 2 *
            // 30 * 64 = 3840 characters at 240x64.
            ASSERT_EQ(text.size(), 2 * (w / 8) * h) << i;
            const QList<QStringList> pixelRows = ws().pixelRows;
            const int stride = canvas::bmpRowStride(w);
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w / 8; ++c) {
                    // BMP rows run from the bottom up, so picture row 0 is the last one stored: at
                    // 240x64 it starts at 62 + 63 * 32 = 2078. The cast to uchar keeps bytes above
                    // 127 from turning negative.
                    int b = uchar(file[62 + (h - 1 - r) * stride + c]);
                    // Inversion flips the eight bits, so a white byte stored as ff is expected as
                    // 00.
                    if (invert)
                        b = 255 - b;
                    ASSERT_EQ(pixelRows[r][c], QStringLiteral("%1").arg(b, 2, 16, QChar(u'0')))
                        << i << " " << r << "," << c;
                }
            for (QRadioButton *option : window->findChildren<QRadioButton *>()) {
                if (option->objectName().startsWith(QLatin1String("optgrf_"))) {
                    EXPECT_FALSE(option->isEnabled());
                }
            }
            EXPECT_FALSE(find<QCheckBox>("chkinvert")->isEnabled());
        }
    }
}

// A name that is not UTF-8 (a Latin-1 "caf\xe9.bmp"), as a dialog that keeps the bytes of
// names would give it: Save writes the file under those bytes, and Load reads it back.
TEST_F(CanvasWindowTest, SaveAndLoadByANameThatIsNotUtf8)
{
    for (int k = 0; k < 12; ++k)
        dot(QPointF((k * 37) % 240 + 0.5, (k * 11) % 64 + 0.5));
    const QImage drawn = window->lcdCanvas().image();
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xe9.bmp";
    const QString path = common::nameFromBytes(bytes);
    // Unlinks by the raw bytes, and does so even when an ASSERT leaves the test early. It runs
    // before the fixture removes the folder.
    const auto removed = qScopeGuard([&] { ::unlink(bytes.constData()); });
    saveCanvas(path);
    struct stat st = {};
    // Asking the system with the raw bytes proves that the file has exactly this name on disk,
    // with no conversion by Qt in between.
    ASSERT_EQ(::stat(bytes.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 62 + canvas::bmpRowStride(240) * 64);
    click("Command5");
    find<QCheckBox>("chkinvert")->setChecked(false); // the rows as they are stored
    host.messages.clear();
    load(path);
    EXPECT_EQ(window->lcdCanvas().image(), drawn);
    // The list need not be empty: a saved file read without inversion brings a warning about its
    // white 1 bits. What must not appear is a message that the file cannot be used.
    for (const auto &message : host.messages)
        EXPECT_FALSE(message.text.contains(QLatin1String("cannot"))) << message.text.toStdString();
    // The rows as the file holds them, read raw from it (bottom row first).
    QFile file;
    // Opens by descriptor so that the bytes of the name reach the system unchanged;
    // AutoCloseHandle hands the descriptor to QFile, which closes it.
    ASSERT_TRUE(file.open(::open(bytes.constData(), O_RDONLY | O_CLOEXEC), QIODevice::ReadOnly,
                          QFileDevice::AutoCloseHandle));
    const QByteArray saved = file.readAll();
    const int stride = canvas::bmpRowStride(240);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 30; ++c)
            ASSERT_EQ(ws().pixelRows[r][c],
                      QStringLiteral("%1").arg(uchar(saved[62 + (63 - r) * stride + c]), 2, 16,
                                               QChar(u'0')));
}

TEST_F(CanvasWindowTest, ClearAfterALoadKeepsPixelRows)
{
    dot(QPointF(5.5, 5.5));
    const QString path = saveInDir(QStringLiteral("c.bmp"));
    load(path);
    const QList<QStringList> rows = ws().pixelRows;
    const QString loadText = find<TextBox>("Text3")->text();
    // Clear wipes the picture and unlocks the size options and the invert box, but the rows and
    // the text from the last load must stay as they were.
    click("Command5");
    EXPECT_EQ(blackCount(), 0);
    EXPECT_EQ(ws().pixelRows, rows);
    EXPECT_EQ(find<TextBox>("Text3")->text(), loadText);
    EXPECT_TRUE(find<QCheckBox>("chkinvert")->isEnabled());
    EXPECT_TRUE(find("optgrf_3")->isEnabled());
}

TEST_F(CanvasWindowTest, CancelledLoadAndSave)
{
    dot(QPointF(5.5, 5.5));
    find<TextBox>("Text3")->setText(QStringLiteral("old"));
    const QImage before = window->lcdCanvas().image();
    // Cancelling is not without effect: the picture stays, but the text is emptied, and the invert
    // box and the size options are disabled.
    load(QString());
    EXPECT_EQ(window->lcdCanvas().image(), before);
    EXPECT_TRUE(find<TextBox>("Text3")->text().isEmpty());
    EXPECT_FALSE(find<QCheckBox>("chkinvert")->isEnabled());
    EXPECT_FALSE(find("optgrf_0")->isEnabled());
    // Stops the test here if no dialog was opened, since the next lines index the list.
    ASSERT_EQ(host.openDialogs.size(), 1);
    EXPECT_EQ(host.openDialogs[0].title, QStringLiteral("LCD File to Open"));
    EXPECT_EQ(host.openDialogs[0].filter, QStringLiteral("Image (*.bmp)|*.bmp"));
    EXPECT_EQ(host.openDialogs[0].fileName, QStringLiteral("*.bmp"));
    EXPECT_EQ(host.openDialogs[0].defaultExt, QStringLiteral("bmp"));

    click("Command8"); // cancelled save
    ASSERT_EQ(host.saveDialogs.size(), 1);
    EXPECT_EQ(host.saveDialogs[0].title, QStringLiteral("LCD File to Save"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CanvasWindowTest, SaveAddsTheExtensionAndReplacesALongerFile)
{
    const QString longer = dir.filePath(QStringLiteral("pic.bmp"));
    // The old file is longer than the new one on purpose. The size of 2110 bytes (62 + 32 * 64)
    // then shows that the extension was added to "pic" and that no tail of the 9000 bytes is left.
    writeTestFile(dir.path(), QStringLiteral("pic.bmp"), QByteArray(9000, 'x'));
    host.saveAnswers.enqueue({dir.filePath(QStringLiteral("pic")), 0});
    click("Command8");
    EXPECT_EQ(QFileInfo(longer).size(), 2110);
}

TEST_F(CanvasWindowTest, SaveFailureIsReported)
{
    // The parent folders do not exist, so the file cannot be created there, and the failure must
    // reach the user as a single message.
    host.saveAnswers.enqueue({dir.filePath(QStringLiteral("no/such/folder/x.bmp")), 0});
    click("Command8");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("File Save Error - ")));
    EXPECT_EQ(host.messages[0].title, QStringLiteral("Tavrel 2"));
}

TEST_F(CanvasWindowTest, BadFilesGiveAnErrorAndLoseNothing)
{
    dot(QPointF(7.5, 7.5));
    const QImage before = window->lcdCanvas().image();
    const QList<QStringList> rows = ws().pixelRows;
    QStringList paths;
    for (const BadFile &f : badBitmapFiles(240, 64))
        paths << writeTestFile(dir.path(), f.name, f.bytes);
    paths << dir.path(); // a folder chosen as the file
    for (const QString &path : paths) {
        host.messages.clear();
        // Puts text in the box anew for each file, so that finding it empty afterwards is the work
        // of this load.
        find<TextBox>("Text3")->setText(QStringLiteral("before"));
        // Read before the load because a failed load must leave the box as it found it, whichever
        // state that is.
        const bool invertEnabled = find<QCheckBox>("chkinvert")->isEnabled();
        load(path);
        ASSERT_EQ(host.messages.size(), 1) << path.toStdString();
        EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("Error: ")))
            << path.toStdString();
        // The prefix "Error: " takes 7 characters, so more than 10 means that some reason follows
        // it.
        EXPECT_GT(host.messages[0].text.size(), 10);
        EXPECT_TRUE(find<TextBox>("Text3")->text().isEmpty());
        EXPECT_EQ(window->lcdCanvas().image(), before) << path.toStdString();
        EXPECT_EQ(ws().pixelRows, rows);
        EXPECT_EQ(find<QCheckBox>("chkinvert")->isEnabled(), invertEnabled);
        EXPECT_FALSE(find("optgrf_0")->isEnabled());
    }
}

TEST_F(CanvasWindowTest, PlacedTextKeepsItsSizeWhateverFileWasLoaded)
{
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    // Returns the height in rows of the black pixels of "HH". Clear comes first so that the loaded
    // picture is not measured along with the text. With nothing drawn the result would be -1 - 999
    // + 1 = -999, which the check on the first height catches.
    auto textHeight = [&] {
        click("Command5"); // Clear
        host.fontAnswers.enqueue(font);
        click("cmdfont");
        find<QLineEdit>("pictxt")->setText(QStringLiteral("HH"));
        click("cmdtext");
        int top = 999, bottom = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 240; ++x)
                if (window->lcdCanvas().isBlack(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    const int fresh = textHeight();
    EXPECT_GT(fresh, 4);
    // Qt scales a point size by the resolution of the image painted on. If the canvas took over
    // the resolution of the file, 10 points would be about 10 pixels at 72 per inch but about 42
    // at 300.
    for (int ppm : {2835, 11811}) { // 72 and 300 pixels per inch
        BmpBuilder b;
        b.width = 240;
        b.height = 64;
        b.pixelsPerMeter = ppm;
        load(writeTestFile(dir.path(), QStringLiteral("r%1.bmp").arg(ppm), b.build()));
        EXPECT_EQ(textHeight(), fresh) << ppm << " pixels per metre";
    }
}

TEST_F(CanvasWindowTest, LoadWarnsWhenTheHorizontalBytesWillNotMatchThePicture)
{
    const QString notOneBit = QStringLiteral(
        "Warning: this file is not a one-bit bitmap of 240x64 pixels, so the horizontal bytes "
        "will not match the picture. Use Import... to bring in other pictures.");
    const QString oneIsBlack = QStringLiteral(
        "Warning: in this file a 1 bit is a black pixel, so the horizontal bytes come out "
        "inverted. Press Clear, untick Load inverted and load it again.");
    const QString oneIsWhite = QStringLiteral(
        "Warning: in this file a 1 bit is a white pixel, so the horizontal bytes come out "
        "inverted. Press Clear, tick Load inverted and load it again.");
    // Makes a one-bit file with the given colours for bit 0 and bit 1; the order of the two
    // decides which Load inverted setting suits the file.
    auto oneBit = [](int w, int h, quint32 p0, quint32 p1) {
        BmpBuilder b;
        b.width = w;
        b.height = h;
        b.palette0 = p0;
        b.palette1 = p1;
        return b.build();
    };
    // Has the size of the canvas but 8 bits per pixel, so the two files made from it draw the
    // warning by their depth and not by their size.
    QImage grey(240, 64, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray png, bmp8;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        grey.save(&buffer, "PNG");
    }
    {
        QBuffer buffer(&bmp8);
        buffer.open(QIODevice::WriteOnly);
        grey.convertToFormat(QImage::Format_Indexed8).save(&buffer, "BMP");
    }
    struct Case
    {
        const char *name;
        QByteArray file;
        bool invert;
        QString warning; // empty: none
    };
    // No warning is due when the box matches the palette: ticked for 1 = white, unticked for 1 =
    // black. The last two rows turn each pairing round, and the three before them fail on depth or
    // size, which is reported in place of the inversion warning.
    const Case cases[] = {
        {"made.bmp", oneBit(240, 64, 0x000000, 0xFFFFFF), true, {}},
        {"made-plain.bmp", oneBit(240, 64, 0xFFFFFF, 0x000000), false, {}},
        {"picture.png", png, true, notOneBit},
        {"eight.bmp", bmp8, true, notOneBit},
        {"other-size.bmp", oneBit(128, 64, 0x000000, 0xFFFFFF), true, notOneBit},
        {"white-black.bmp", oneBit(240, 64, 0xFFFFFF, 0x000000), true, oneIsBlack},
        {"black-white.bmp", oneBit(240, 64, 0x000000, 0xFFFFFF), false, oneIsWhite},
    };
    for (const Case &c : cases) {
        // The load before has disabled the invert box; Clear enables it again before the setting
        // of this case goes in.
        click("Command5");
        auto *invert = find<QCheckBox>("chkinvert");
        invert->setChecked(c.invert);
        host.messages.clear();
        load(writeTestFile(dir.path(), QLatin1String(c.name), c.file));
        if (c.warning.isEmpty())
            EXPECT_TRUE(host.messages.isEmpty()) << c.name;
        else
            EXPECT_EQ(host.messageTexts(), QStringList({c.warning})) << c.name;
        EXPECT_FALSE(find<TextBox>("Text3")->text().isEmpty()) << c.name; // the load completed
    }
}
