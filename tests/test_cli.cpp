// tavrel-convert, run as a program: its texts against the window's for the same
// picture, the import road, presets and line breaks, several pictures, and bad options.
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "canvas/sizetable.h"
#include "clirun.h"
#include "encodedpicture.h"
#include "picture/decodechild.h"
#include "picture/importchoices.h"
#include "picture/svgguard.h"
#include "pngclaiming.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>

#include <functional>

namespace {

// Gives the label, such as 128x64, that names a row of the size table. The index must be from 0 to
// kSizeCount - 1, as it is not checked here.
const char *sizeLabel(int index)
{
    return canvas::kSizes[std::size_t(index)].label;
}

// A pattern of black and white with no symmetry that a swapped axis or byte order
// could hide. Bit 1 is the palette's second colour, white.
bool patternBit(int x, int y)
{
    // Swapping the axes shows at once: at 1, 0 the first term is 7 % 11 = 7 and the others fail,
    // so the pixel is black, while at 0, 1 it is 13 % 11 = 2, which is below 5 and makes it white.
    return ((x * 7 + y * 13) % 11) < 5 || x == y || (x + 2 * y) % 17 == 0;
}

// Builds the pattern as a one-bit BMP in memory. At the LCD's own size such a file is read the way
// Load reads it, without the import steps.
QByteArray patternBmp(int w, int h)
{
    BmpBuilder b;
    b.width = w;
    b.height = h;
    b.bit = patternBit;
    return b.build();
}

// Draws the same pattern as patternBmp in full colour, a set bit being white, so that a picture
// taken through the import road can be compared byte for byte with the bitmap.
QImage patternImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, patternBit(x, y) ? 0xFFFFFFFF : 0xFF000000);
    return image;
}

// Saves as PNG whatever the name says and returns the path. A failed save marks the test as failed
// but does not stop it, so later checks may fail as a consequence.
QString savePng(const QString &dir, const QString &name, const QImage &image)
{
    const QString path = QDir(dir).filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The two hex digits of every byte of a text without format texts.
QStringList bytePairs(const QString &hex)
{
    QStringList pairs;
    // A last digit without a partner is dropped: "ff00a" gives ff and 00.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        pairs << hex.mid(i, 2);
    return pairs;
}

// Gives the text of the inverted picture by turning each byte b into 255 - b. The result is padded
// to two digits, so 0f becomes f0 and ff becomes 00 instead of a single 0.
QString complemented(const QString &hex)
{
    QString out;
    for (const QString &pair : bytePairs(hex))
        out += QStringLiteral("%1").arg(255 - pair.toInt(nullptr, 16), 2, 16, QChar(u'0'));
    return out;
}

} // namespace

// --- every size and byte matrix: the program gives the window's texts ---

struct Layout
{
    // A row of canvas::kSizes, used for the window's size option as well as for the command line's
    // label.
    int sizeIndex;
    bool vertical;
};

// Runs the window and the command line program on one picture file and compares their texts. Text3
// holds the window's converted text; setBox fills the line edits whose contents Convert puts
// around and between the bytes.
class WindowAgreementTest : public WindowTest, public ::testing::WithParamInterface<Layout>
{
protected:
    QString text3() { return find<TextBox>("Text3")->text(); }
    void setBox(const char *name, const QString &text) { find<QLineEdit>(name)->setText(text); }
    // Lives as long as the test, and QTemporaryDir removes the files with it.
    QTemporaryDir dir;
};

// Takes the window through Load, Convert and Reformat and runs the program with the matching
// options after each result. The window keeps its picture throughout, so the second Convert
// differs from the first only by the four texts.
TEST_P(WindowAgreementTest, ConvertAndReformatTextsAreTheWindows)
{
    const Layout l = GetParam();
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(l.sizeIndex)];
    const QString path =
        writeTestFile(dir.path(), QStringLiteral("p.bmp"), patternBmp(size.width, size.height));
    const QStringList layout = {"-s", size.label, "-m", l.vertical ? "vertical" : "horizontal"};

    chooseSize(l.sizeIndex); // before Load, which fixes the size
    click(l.vertical ? "Option2_0" : "Option2_1");
    load(path);
    ASSERT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'|').toStdString();
    click("Command9"); // Convert
    const QString converted = text3();
    // Eight pixels make a byte and a byte two hex digits, hence a quarter of the pixel count: 240
    // x 64 gives 3840 digits.
    ASSERT_EQ(converted.size(), size.width * size.height / 4);
    QStringList distinct = bytePairs(converted);
    distinct.removeDuplicates();
    // With few distinct bytes, two differently ordered texts could still be equal, and the
    // comparisons below would prove little.
    ASSERT_GT(distinct.size(), 8); // a text that shows a mixed-up byte order

    // The remark of --verbose goes to standard error, so the text on standard output stays
    // comparable. The exact line also proves that the bitmap was not sent through the import
    // steps.
    const CliRun plain = runCli(layout + QStringList{"--verbose", path});
    ASSERT_EQ(plain.exitCode, 0) << plain.describe();
    EXPECT_EQ(plain.text(), converted);
    EXPECT_EQ(plain.errLines(), QStringList(path + ": a one-bit BMP of the LCD size, read as "
                                                   "Load reads it"));

    click("Command15"); // Reformat For Output
    // The --pic text is compared with sendText, the text the window keeps for sending, and not
    // with the contents of Text3.
    const CliRun pic = runCli(layout + QStringList{"--pic", path});
    ASSERT_EQ(pic.exitCode, 0) << pic.describe();
    EXPECT_EQ(pic.text(), ws().sendText);

    // The four texts, finished the same way.
    setBox("txthead", QStringLiteral("  Const char Pic[] = {"));
    setBox("txtfrmt", QStringLiteral("0X"));
    setBox("txtDelim", QStringLiteral(", "));
    setBox("txtfoot", QStringLiteral("};  "));
    // Convert has to run again, because the texts typed into the boxes enter the result only then.
    click("Command9");
    const CliRun texts =
        runCli(layout + QStringList{"--header", "  Const char Pic[] = {", "--format", "0X",
                                    "--delimiter", ", ", "--footer", "};  ", path});
    ASSERT_EQ(texts.exitCode, 0) << texts.describe();
    EXPECT_EQ(texts.text(), text3());
    // Both sides could agree on a wrong text, so its start is checked by itself: the blanks before
    // the header are gone, and the header and the 0X format have become lower case.
    EXPECT_TRUE(texts.text().startsWith(QLatin1String("const char pic[] = {0x")));
}

// Pairs every row of the size table with both byte matrices, so a size added to the table is
// tested without a change here.
std::vector<Layout> everyLayout()
{
    std::vector<Layout> all;
    for (int i = 0; i < canvas::kSizeCount; ++i)
        for (bool vertical : {true, false})
            all.push_back({i, vertical});
    return all;
}

// GoogleTest needs unique names of letters, digits and underscores. Label and matrix together give
// such names, for example 128x64_vertical.
INSTANTIATE_TEST_SUITE_P(EverySizeAndMatrix, WindowAgreementTest,
                         ::testing::ValuesIn(everyLayout()),
                         [](const ::testing::TestParamInfo<Layout> &testInfo) {
                             return std::string(sizeLabel(testInfo.param.sizeIndex)) +
                                    (testInfo.param.vertical ? "_vertical" : "_horizontal");
                         });

class EepromAgreementTest : public WindowTest
{
protected:
    QTemporaryDir dir;
};

// Sets the EEPROM inputs in the window and passes the same values as options. Both texts must
// begin with the same header, which carries these values to the PIC.
TEST_F(EepromAgreementTest, HeaderInputsAreTheWindowsGetparam)
{
    const QString path = writeTestFile(dir.path(), QStringLiteral("p.bmp"), patternBmp(128, 64));
    chooseSize(1); // 128 x 64: horizontal mode "3"
    click("Option2_1");
    load(path);
    click("Check1"); // EEPROM load
    // The address is typed in decimal, here and for --eeprom, and appears in hex in the header.
    find<QLineEdit>("eeprom")->setText(QStringLiteral("1000"));
    find<QListWidget>("List2")->setCurrentRow(6);  // buffer 128
    find<QListWidget>("List3")->setCurrentRow(10); // PIC delay 100
    find<QLineEdit>("Text4")->setText(QStringLiteral("#"));
    click("Command9");
    click("Command15");
    ASSERT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'|').toStdString();
    const QString sendText = ws().sendText;
    // The inputs can be read in the header as hex: 80 is the buffer of 128, 03E8 is the address
    // 1000 and 64 is the delay of 100. The # from Text4 closes it.
    EXPECT_TRUE(sendText.startsWith(QLatin1String("*18003E8064#")));

    const CliRun r = runCli({"-s", "128x64", "--pic", "--eeprom", "1000", "--buffer", "128",
                             "--pic-delay", "100", "--wait", "#", path});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(r.text(), sendText);
}

// --- one decoder for every road ---

struct DecodeCase
{
    // Shown by SCOPED_TRACE when a check fails, as the cases share one loop.
    const char *label;
    QString fileName;
    QByteArray bytes;
    // Whether the picture is to be accepted. One flag is enough for Load, Import and the program,
    // because they must agree.
    bool decodes;
};

// Offers one picture file to the window's buttons and to the program. Answers for the file dialog,
// and scripts for the import dialog, are queued in host before the click that uses them.
class PictureRoadsTest : public WindowTest
{
protected:
    // What the window's Load or Import said was wrong with the picture; empty when it
    // took the picture.
    QString errorOf(const char *button, const QString &path)
    {
        // Messages of an earlier click are removed first, so an old error cannot be taken for an
        // answer to this one.
        host.messages.clear();
        host.openAnswers.enqueue({path, 0});
        click(button);
        for (const QString &text : host.messageTexts()) {
            // The first message with this start counts, and mid(7) cuts off its seven characters.
            // Messages of another kind are passed over.
            if (text.startsWith(QLatin1String("Error: ")))
                return text.mid(7);
        }
        return {};
    }
    QTemporaryDir dir;
};

// Gives five files to Load, to Import and to the program, and compares the bare reasons once the
// file name or path in front is stripped. A decoder of its own on one of the roads would show as a
// different reason or as a picture only some of them accept.
TEST_F(PictureRoadsTest, LoadImportAndTheCommandLineGiveOneAnswer)
{
    QImage photo(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    // The colours vary over the whole picture, so the JPEG has enough data for three fifths of it
    // to break off inside the image.
    const QByteArray jpeg = encoded(photo, "jpeg");
    QImage wide(10000, 8, QImage::Format_RGB32);
    wide.fill(Qt::white);
    for (int x = 0; x < wide.width(); x += 3)
        wide.setPixel(x, x % 8, 0xFF000000);
    const DecodeCase cases[] = {
        {"a JPEG cut short", "cut.jpg", jpeg.left(jpeg.size() * 3 / 5), false},
        {"a whole JPEG", "whole.jpg", jpeg, true},
        {"a PNG of 10000 x 8", "wide.png", encoded(wide, "png"), true},
        {"a PNG that claims 16385 x 8", "wider.png", pngClaiming(16385, 8), false},
        {"a one-bit BMP of the LCD size cut short", "cut.bmp", patternBmp(240, 64).left(100),
         false},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = writeTestFile(dir.path(), c.fileName, c.bytes);
        click("Command5"); // Clear: the size options and "Load inverted" free again
        const QString loadError = errorOf("Command10", path);
        if (c.decodes) { // the canvas takes the picture's own size
            // The size read from the file is the measure here, so the 10000 x 8 picture must not
            // be shrunk to an LCD size by Load.
            EXPECT_EQ(window->lcdCanvas().image().size(), QImageReader(path).size());
        }
        // The count tells whether Import got as far as its dialog. A picture that cannot be
        // decoded has to be refused before the dialog opens.
        const int dialogsBefore = int(host.dialogTitles.size());
        const QString importError = errorOf("cmdimport", path); // the dialog is cancelled
        EXPECT_EQ(host.dialogTitles.size() > dialogsBefore, c.decodes);
        const CliRun cli = runCli({path});
        // The window names the file, the command line the path it was given: once each.
        const QString cliPrefix = QStringLiteral("tavrel-convert: %1: ").arg(path);
        // For cut.jpg the program says "tavrel-convert: PATH: reason" and the window "cut.jpg:
        // reason"; both are cut down to the reason. Without the expected prefix the whole text
        // stays, and the comparison below fails.
        const QString cliError = cli.err.startsWith(cliPrefix)
                                     ? cli.err.mid(cliPrefix.size()).trimmed()
                                     : cli.err.trimmed();
        const QString loadPrefix = c.fileName + QStringLiteral(": ");
        const QString loadReason =
            loadError.startsWith(loadPrefix) ? loadError.mid(loadPrefix.size()) : loadError;

        EXPECT_EQ(loadError.isEmpty(), c.decodes) << loadError.toStdString();
        EXPECT_EQ(importError, loadError);
        EXPECT_EQ(cli.exitCode, c.decodes ? 0 : 1) << cli.describe();
        EXPECT_EQ(cliError, loadReason);
        // One failure gives exactly one line, so the decoder's own remarks must not appear next to
        // the program's message.
        EXPECT_EQ(cli.errLines().size(), c.decodes ? 0 : 1) << cli.describe();
    }
}

// Every fit and dither name of the command line imports as the dialog's choice of the
// same place in the table: all of them are met, each fit with another dither.
TEST_F(PictureRoadsTest, EveryFitAndDitherImportsAsTheDialogImports)
{
    // At 3 to 1 the photo does not have the LCD's shape of 240 x 64, so the fits give different
    // pictures: kept whole it becomes 192 x 64, and filling the grid needs 240 x 80.
    QImage photo(300, 100, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    const QString path = savePng(dir.path(), QStringLiteral("photo.png"), photo);
    const auto &fits = picture::kFitChoices;
    const auto &dithers = picture::kDitherChoices;
    // Runs to the end of the longer table while the modulo starts the shorter one again, so both
    // tables are covered without trying every pair.
    for (std::size_t i = 0; i < std::max(fits.size(), dithers.size()); ++i) {
        const picture::FitChoice &fit = fits[i % fits.size()];
        const picture::DitherChoice &dither = dithers[i % dithers.size()];
        SCOPED_TRACE(std::string(fit.name) + " " + dither.name);
        click("Command5"); // Clear
        host.openAnswers.enqueue({path, 0});
        // Must be queued before the click that opens the dialog. The script holds fit and dither
        // by reference, so it has to run within this pass of the loop.
        host.dialogScripts.enqueue([&](QDialog &d) {
            auto *fitBox = d.findChild<QComboBox *>(QStringLiteral("cboFit"));
            auto *ditherBox = d.findChild<QComboBox *>(QStringLiteral("cboDither"));
            // Inside a lambda an ASSERT leaves only the lambda. The dialog is then not accepted,
            // and the text checks below have to stop the test.
            ASSERT_TRUE(fitBox && ditherBox);
            fitBox->setCurrentText(QLatin1String(fit.caption));
            ditherBox->setCurrentText(QLatin1String(dither.caption));
            // A combo box that cannot be edited ignores a text it does not list and keeps its old
            // choice, so a wrong caption would go unnoticed without reading it back.
            ASSERT_EQ(fitBox->currentText(), QLatin1String(fit.caption));
            ASSERT_EQ(ditherBox->currentText(), QLatin1String(dither.caption));
            d.accept();
        });
        click("cmdimport");
        click("Command9"); // Convert
        const QString windowText = find<TextBox>("Text3")->text();
        ASSERT_EQ(windowText.size(), 240 * 64 / 4);

        // The program finds the choices by name and the dialog by caption. Equal texts show that
        // both columns of a table row mean the same setting.
        const CliRun cli = runCli({"--fit", fit.name, "--dither", dither.name, path});
        ASSERT_EQ(cli.exitCode, 0) << cli.describe();
        EXPECT_EQ(cli.text(), windowText);
    }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'|').toStdString();
}

// Every rotation, flip and tone name of the command line imports as the dialog's choice
// of the same place in the table; the crop of Fill and crop pushed to the top with the
// dialog's arrow keys is --crop-at 0.5,0.
TEST_F(PictureRoadsTest, EveryTurnFlipAndToneImportsAsTheDialogImports)
{
    QImage photo(300, 100, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    const QString path = savePng(dir.path(), QStringLiteral("photo.png"), photo);
    const auto &rotations = picture::kRotationChoices;
    const auto &flips = picture::kFlipChoices;
    const auto &tones = picture::kToneChoices;
    // The rotations set the number of passes; flips and tones start again from their first row
    // when their tables are shorter.
    for (std::size_t i = 0; i < rotations.size(); ++i) {
        const picture::RotationChoice &rotation = rotations[i];
        const picture::FlipChoice &flip = flips[i % flips.size()];
        const picture::ToneChoice &tone = tones[i % tones.size()];
        SCOPED_TRACE(std::string(rotation.name) + " " + flip.name + " " + tone.name);
        click("Command5"); // Clear
        host.openAnswers.enqueue({path, 0});
        host.dialogScripts.enqueue([&](QDialog &d) {
            // Chooses a caption and reads it back, since an unknown one would leave the box
            // unchanged. A failed ASSERT here ends only this helper, not the script around it.
            const auto set = [&d](const char *name, const QString &caption) {
                auto *box = d.findChild<QComboBox *>(QLatin1String(name));
                ASSERT_TRUE(box) << name;
                box->setCurrentText(caption);
                ASSERT_EQ(box->currentText(), caption) << name;
            };
            set("cboFit", QStringLiteral("Fill and crop"));
            set("cboRotate", QString::fromUtf8(rotation.caption));
            set("cboFlip", QString::fromUtf8(flip.caption));
            set("cboDither", QStringLiteral("Floyd-Steinberg"));
            set("cboTone", QString::fromUtf8(tone.caption));
            // Filled, the turned picture has room to spare down, none across.
            auto *preview = d.findChild<QWidget *>(QStringLiteral("picImportPreview"));
            ASSERT_TRUE(preview);
            // The presses are meant to run past the top edge, where further ones must change
            // nothing. Turned by 90 degrees the photo fills the grid at 240 x 720, which leaves
            // 656 rows to spare.
            for (int k = 0; k < 100; ++k)
                QTest::keyClick(preview, Qt::Key_Up, Qt::ShiftModifier);
            d.accept();
        });
        click("cmdimport");
        click("Command9"); // Convert
        const QString windowText = find<TextBox>("Text3")->text();
        ASSERT_EQ(windowText.size(), 240 * 64 / 4);

        // Here 0.5 stands for the middle across, where there is nothing to spare anyway, and 0 for
        // the top edge that the key presses reached.
        const CliRun cli =
            runCli({"--fit", "fill", "--crop-at", "0.5,0", "--rotate", rotation.name, "--flip",
                    flip.name, "--dither", "floyd-steinberg", "--tone", tone.name, path});
        ASSERT_EQ(cli.exitCode, 0) << cli.describe();
        EXPECT_EQ(cli.text(), windowText);
    }
    EXPECT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'|').toStdString();
}

// --- the import road ---

class ImportTest : public ::testing::Test
{
protected:
    // Returns the text even after a failed run, since EXPECT does not stop the test; the
    // comparison that uses it then fails as well.
    QString hexOf(const QStringList &args)
    {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        return r.text();
    }
    QTemporaryDir dir;
};

TEST_F(ImportTest, APictureOfTheSameBlackAndWhiteGivesTheBitmapsBytes)
{
    // The bitmap takes the direct road and its text is the measure for the others. The PNG holds
    // the same pixels and has to arrive at the same bytes through fit and threshold.
    const QString bmp = writeTestFile(dir.path(), QStringLiteral("p.bmp"), patternBmp(240, 64));
    const QString png = savePng(dir.path(), QStringLiteral("p.png"), patternImage(240, 64));
    // Twice as large: fitting it shrinks every 2 x 2 block of one colour to one pixel.
    const QString twice =
        savePng(dir.path(), QStringLiteral("twice.png"), patternImage(240, 64).scaled(480, 128));
    for (const char *matrix : {"vertical", "horizontal"}) {
        SCOPED_TRACE(matrix);
        const QString loaded = hexOf({"-m", matrix, bmp});
        ASSERT_EQ(loaded.size(), 240 * 64 / 4);
        EXPECT_EQ(hexOf({"-m", matrix, png}), loaded);
        // An explicit --fit sends even a bitmap of the LCD size through the import steps, and with
        // pure black and white these must not alter a pixel.
        EXPECT_EQ(hexOf({"-m", matrix, "--fit", "none", bmp}), loaded); // imported on request
        EXPECT_EQ(hexOf({"-m", matrix, twice}), loaded);
        EXPECT_EQ(hexOf({"-m", matrix, "--invert", png}), complemented(loaded));
    }
}

TEST_F(ImportTest, TheThresholdDecidesForAFlatGrey)
{
    QImage grey(128, 32, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    const QString path = savePng(dir.path(), QStringLiteral("grey.png"), grey);
    // A pixel turns black when its level is below the threshold: 128 < 128 is false and gives 00,
    // while 128 < 129 is true and gives ff. The values 0 and 256 are the ends at which nothing or
    // everything becomes black.
    const struct
    {
        const char *threshold;
        const char *matrix;
        QString byte;
    } cases[] = {
        {"0", "vertical", "00"},    {"128", "horizontal", "00"}, // 128 is not below 128
        {"129", "vertical", "ff"},  {"256", "horizontal", "ff"},
        {"auto", "vertical", "00"}, // a flat picture splits at 128
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.threshold);
        const QString hex =
            hexOf({"-s", "128x32", "-m", c.matrix, "--threshold", c.threshold, path});
        // 128 x 32 pixels are 512 bytes, and on a flat picture they are all alike in either
        // matrix.
        EXPECT_EQ(hex, c.byte.repeated(512));
    }
    // Dithering the flat grey gives some of both.
    const QString dithered = hexOf({"-s", "128x32", "--dither", "bayer4", path});
    EXPECT_NE(dithered, QStringLiteral("00").repeated(512));
    EXPECT_NE(dithered, QStringLiteral("ff").repeated(512));
}

// The turn comes before the fit: a turned picture gives the bytes of the same picture
// turned beforehand. The crop keeps the part --crop-at says.
TEST_F(ImportTest, RotateFlipAndCropAtPlaceThePicture)
{
    // The black block sits in one corner and is wider than high, so no turn or flip used below
    // leaves the picture looking the same.
    QImage corner(60, 24, QImage::Format_RGB32);
    corner.fill(Qt::white);
    // The temporary painter ends with this statement, so the image is no longer being painted on
    // when it is saved.
    QPainter(&corner).fillRect(0, 0, 16, 6, Qt::black);
    const QString path = savePng(dir.path(), QStringLiteral("corner.png"), corner);
    const struct
    {
        const char *rotate;
        const char *flip;
        int degrees;
        bool mirrorAcross;
        bool mirrorDown;
    } turns[] = {
        {"90", "none", 90, false, false},
        {"180", "none", 180, false, false},
        {"270", "horizontal", 270, true, false},
        {"0", "vertical", 0, false, true},
    };
    for (const auto &t : turns) {
        SCOPED_TRACE(std::string(t.rotate) + " " + t.flip);
        // Turned first and mirrored second. For a quarter turn the order matters: mirroring before
        // a turn by 270 degrees would put the block into another corner.
        const QImage turned = corner.transformed(QTransform().rotate(t.degrees))
                                  .mirrored(t.mirrorAcross, t.mirrorDown);
        const QString turnedPath = savePng(dir.path(), QStringLiteral("turned.png"), turned);
        // Without fitting nothing is scaled, so the bytes can be compared exactly. Even turned to
        // 24 x 60 the picture lies within the 240 x 64 grid.
        EXPECT_EQ(hexOf({"--fit", "none", "--rotate", t.rotate, "--flip", t.flip, path}),
                  hexOf({"--fit", "none", turnedPath}));
    }

    // 480 x 64 with its left third black, filled onto 240 x 64 with 240 columns to spare.
    QImage wide(480, 64, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QPainter(&wide).fillRect(0, 0, 160, 64, Qt::black);
    const QString widePath = savePng(dir.path(), QStringLiteral("wide.png"), wide);
    // A set bit is a black pixel, so the count does not depend on how the bits are arranged within
    // the bytes.
    const auto blackPixels = [](const QString &hex) {
        int black = 0;
        for (const QString &pair : bytePairs(hex))
            black += qPopulationCount(uint(pair.toInt(nullptr, 16)));
        return black;
    };
    // The first number of --crop-at is the share of the 240 spare columns cut off at the left. At
    // .25 that is 60, which leaves 160 - 60 = 100 black columns; at 0.5 it is 120, which leaves
    // 40. Leaving the option out means the middle.
    const struct
    {
        QStringList at;
        int blackColumns;
    } crops[] = {{{}, 40},
                 {{"--crop-at", "0.5,0.5"}, 40},
                 {{"--crop-at", "0,0"}, 160},
                 {{"--crop-at", ".25,1"}, 100},
                 {{"--crop-at", "1,0"}, 0}};
    for (const auto &c : crops) {
        SCOPED_TRACE(c.at.join(u' ').toStdString());
        // Every row is the same, hence the factor 64. The picture is exactly as high as the grid,
        // so the second number of --crop-at has no effect here.
        EXPECT_EQ(blackPixels(hexOf(QStringList{"--fit", "fill"} + c.at + QStringList{widePath})),
                  c.blackColumns * 64);
    }
}

// With a dither the Auto threshold is the neutral 128; the tone decides how much black a
// grey gets. --verbose tells the steps, and of an animation which frame.
TEST_F(ImportTest, DitherKeepsTheToneAndVerboseTellsTheSteps)
{
    // Two greys are needed: on the 200 lighter columns the black share is measured, and the dark
    // band of 40 columns gives the automatic threshold something to separate.
    QImage grey(240, 64, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    QPainter(&grey).fillRect(0, 0, 40, 64, QColor(40, 40, 40));
    const QString path = savePng(dir.path(), QStringLiteral("grey.png"), grey);
    // The black share right of the dark band, from the horizontal bytes: 30 a row.
    const auto share = [&](const QStringList &args) {
        // The matrix is fixed to horizontal because the index of a byte then tells its column: i %
        // 30 is the place in the row, and the places 0 to 4 are the 40 dark columns.
        const CliRun r =
            runCli(QStringList{"-m", "horizontal", "--verbose"} + args + QStringList{path});
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        const QStringList bytes = bytePairs(r.text());
        int black = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (i % 30 >= 5)
                black += qPopulationCount(uint(bytes[i].toInt(nullptr, 16)));
        // The share refers to the 200 x 64 pixels beside the band. The lines of --verbose come
        // along, so one run serves both checks.
        return std::pair(double(black) / (200 * 64), r.errLines().join(u'|'));
    };
    const auto [light, lightSaid] = share({"--dither", "floyd-steinberg"});
    EXPECT_NEAR(light, 0.78, 0.03); // level 128 gives off 22 % of white's light
    EXPECT_EQ(lightSaid, path + QStringLiteral(": imported: fit fit, threshold 128 (auto), "
                                               "dither floyd-steinberg, tone light"));
    const auto [screen, screenSaid] = share({"--dither", "floyd-steinberg", "--tone", "screen"});
    // With the tone screen the level itself counts and not the light it gives off: 128 of 255 is
    // about half, so about half of the pixels turn black.
    EXPECT_NEAR(screen, 0.5, 0.03);
    EXPECT_TRUE(screenSaid.endsWith(QLatin1String("tone screen"))) << screenSaid.toStdString();
    // Brightness, contrast and gamma lighten the grey before the dither, and are told.
    const auto [brighter, brighterSaid] = share({"--dither", "floyd-steinberg", "--brightness",
                                                 "50", "--contrast", "-10", "--gamma", "1.2"});
    // Without these options the same dither gives about 0.78, so a value below a half shows that
    // they reached the picture before it was dithered.
    EXPECT_LT(brighter, 0.5);
    EXPECT_TRUE(brighterSaid.endsWith(QLatin1String("brightness 50, contrast -10, gamma 1.2")))
        << brighterSaid.toStdString();
    const auto [darker, darkerSaid] = share({"--dither", "floyd-steinberg", "--brightness", "-50"});
    EXPECT_GT(darker, 0.85);
    // A plain threshold: Otsu's, between the two greys.
    const auto [plain, plainSaid] = share({});
    // The threshold lies above 40 and not above 128, so the band turns black and the measured part
    // stays white.
    EXPECT_EQ(plain, 0.0);
    EXPECT_FALSE(plainSaid.contains(QLatin1String("threshold 128"))) << plainSaid.toStdString();
    // Without a dither the tone plays no part, and the report leaves it out instead of naming a
    // setting without effect.
    EXPECT_FALSE(plainSaid.contains(QLatin1String("tone"))) << plainSaid.toStdString();
    const auto [turned, turnedSaid] =
        share({"--rotate", "90", "--flip", "vertical", "--fit", "fill", "--crop-at", "0,1"});
    EXPECT_TRUE(turnedSaid.startsWith(path + QStringLiteral(": imported: fit fill at 0,1, rotated "
                                                            "90, flipped vertical, threshold ")))
        << turnedSaid.toStdString();
    EXPECT_TRUE(turnedSaid.endsWith(QLatin1String(" (auto), dither none")))
        << turnedSaid.toStdString();

    const QString gif =
        writeTestFile(dir.path(), QStringLiteral("blink.gif"), animatedGif({true, false, false}));
    // Stretching covers the whole grid, so the black first frame must give ff in all 1920 bytes. A
    // white pixel would mean a later frame or an uncovered edge.
    const CliRun animated = runCli({"--verbose", "--fit", "stretch", gif});
    ASSERT_EQ(animated.exitCode, 0) << animated.describe();
    EXPECT_EQ(animated.text(), QStringLiteral("ff").repeated(240 * 64 / 8)); // the black frame
    EXPECT_TRUE(animated.errLines().join(u'|').endsWith(QLatin1String("; the first of 3 frames")))
        << animated.err.toStdString();
}

// --- presets and line breaks ---

struct SourceCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char *name;
    // The name matters, since the C preset derives its array and macro names from it.
    QString fileName;
    QStringList args;
    // The expected text from the bytes' hex pairs (lower case).
    std::function<QString(const QStringList &bytes)> expected;
};

// Puts the format before each byte and the delimiter between bytes but not after the last: 00 and
// ff with "0x" and ", " give "0x00, 0xff".
QString joined(const QStringList &bytes, const QString &format, const QString &delimiter)
{
    QStringList pieces;
    for (const QString &b : bytes)
        pieces << format + b;
    return pieces.join(delimiter);
}

// Lines of n bytes each; `lineOf` makes a line from its bytes and whether it is the last.
QString linesOf(const QStringList &bytes, int n,
                const std::function<QString(const QStringList &, bool last)> &lineOf)
{
    QString out;
    // The last line takes what is left, as mid stops at the end: 512 bytes at 10 a line make 51
    // full lines and one of 2. Each line gets a line break, the last one too.
    for (qsizetype i = 0; i < bytes.size(); i += n)
        out += lineOf(bytes.mid(i, n), i + n >= bytes.size()) + u'\n';
    return out;
}

// Needs neither window nor shared state; the case brings its options and the function that builds
// the expected text.
class SourceTextTest : public ::testing::TestWithParam<SourceCase>
{
};

// Runs the program twice on one picture, first plain and then with the case's options. The
// expected text is built from the plain run's bytes, so this test checks the wording around them
// and leaves the bytes themselves to the tests above.
TEST_P(SourceTextTest, TheTextIsWhatHelpDescribes)
{
    const SourceCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = writeTestFile(dir.path(), c.fileName, patternBmp(128, 32));
    const CliRun plain = runCli({"-s", "128x32", "-m", "vertical", path});
    ASSERT_EQ(plain.exitCode, 0) << plain.describe();
    const QStringList bytes = bytePairs(plain.text());
    ASSERT_EQ(bytes.size(), 512);

    const CliRun r =
        runCli(QStringList{"-s", "128x32", "-m", "vertical"} + c.args + QStringList{path});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(r.text(), c.expected(bytes));
}

// The C preset's lines around its array: the include guard and the picture's size.
QString guardedC(const QString &macro, const QString &array)
{
    // The array text has to bring its own line break at the end, because #endif follows it
    // directly. The size is fixed to the 128 x 32 picture that the test uses.
    return "#ifndef " + macro + "_H\n#define " + macro + "_H\n#define " + macro +
           "_WIDTH 128\n#define " + macro + "_HEIGHT 32\n" + array + "#endif\n";
}

// The presets are tried on one line and broken into lines, since --per-line changes more than the
// breaks: braces, repeated keywords and the delimiter at a line's end depend on it.
const SourceCase kSourceCases[] = {
    {"c_one_line",
     "Logo-1.bmp",
     {"--preset", "c"},
     [](const QStringList &b) {
         return guardedC("LOGO_1", "static const unsigned char Logo_1[] = {" +
                                       joined(b, "0x", ", ") + "};\n");
     }},
    {"c_lines",
     "Logo-1.bmp",
     {"--preset", "c", "--per-line", "16"},
     [](const QStringList &b) {
         // Broken into lines, the opening brace ends its own line and the bytes are indented by
         // four blanks. 512 bytes at 16 a line make 32 lines, each with a comma at its end except
         // the last.
         return guardedC("LOGO_1", "static const unsigned char Logo_1[] = {\n" +
                                       linesOf(b, 16,
                                               [](const QStringList &line, bool last) {
                                                   return "    " + joined(line, "0x", ", ") +
                                                          (last ? "" : ",");
                                               }) +
                                       "};\n");
     }},
    {"c_name_starts_with_a_digit",
     "2nd frame.bmp",
     {"--preset", "c"},
     [](const QStringList &b) {
         // A C name cannot begin with a digit or hold a blank, so img_ goes in front and the blank
         // becomes an underscore. The macro is the same name in capitals.
         return guardedC("IMG_2ND_FRAME", "static const unsigned char img_2nd_frame[] = {" +
                                              joined(b, "0x", ", ") + "};\n");
     }},
    {"c_name_is_a_keyword",
     "Int.bmp",
     {"--preset", "c"},
     [](const QStringList &b) {
         // Int is not a C keyword as written, yet it gets _img too: the comparison with the
         // keywords does not depend on capitals.
         return guardedC("INT_IMG", "static const unsigned char Int_img[] = {" +
                                        joined(b, "0x", ", ") + "};\n");
     }},
    {"c_own_header",
     "logo.bmp",
     {"--preset", "c", "--header", "static const uint8_t LOGO[] PROGMEM = {"},
     [](const QStringList &b) {
         // The user's own header keeps its letters; only the bytes are lower case.
         return guardedC("LOGO", "static const uint8_t LOGO[] PROGMEM = {" + joined(b, "0x", ", ") +
                                     "};\n");
     }},
    {"asm_one_line",
     "logo.bmp",
     {"--preset", "asm"},
     [](const QStringList &b) { return "db " + joined(b, "0x", ","); }},
    {"asm_lines",
     "logo.bmp",
     {"--preset", "asm", "--per-line", "8"},
     [](const QStringList &b) {
         // Every line is a statement of its own that starts with db, so no comma may stand at its
         // end.
         return linesOf(
             b, 8, [](const QStringList &line, bool) { return "db " + joined(line, "0x", ","); });
     }},
    {"basic_lines_last_one_short",
     "logo.bmp",
     {"--preset", "basic", "--per-line", "10"},
     [](const QStringList &b) {
         // 512 is no multiple of 10, so the last data line holds only 2 bytes and must not be
         // padded.
         return linesOf(b, 10, [](const QStringList &line, bool) {
             return "data " + joined(line, "&h", ",");
         });
     }},
    {"hex_lines",
     "logo.bmp",
     {"--preset", "hex", "--per-line", "32"},
     [](const QStringList &b) {
         // The hex preset has neither prefix nor delimiter, so the lines put together again are
         // the plain text.
         return linesOf(b, 32, [](const QStringList &line, bool) { return line.join(QString()); });
     }},
    {"own_texts_lines",
     "logo.bmp",
     {"--header", "Pic:", "--format", "$", "--delimiter", ", ", "--footer", "End", "--per-line",
      "100"},
     [](const QStringList &b) {
         // Header and footer get lines of their own and turn lower case. At a line's end the
         // delimiter ", " loses its blank, and the last of the six lines, with 12 bytes, has no
         // delimiter after it.
         return "pic:\n" +
                linesOf(b, 100,
                        [](const QStringList &line, bool last) {
                            return joined(line, "$", ", ") + (last ? "" : ",");
                        }) +
                "end\n";
     }},
};

INSTANTIATE_TEST_SUITE_P(Presets, SourceTextTest, ::testing::ValuesIn(kSourceCases),
                         [](const ::testing::TestParamInfo<SourceCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

// --- several pictures ---

class BatchTest : public ::testing::Test
{
protected:
    // A file that cannot be opened gives a text no conversion produces, so a missing result cannot
    // pass for an empty or a correct one.
    QString readFile(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<missing>");
        return QString::fromUtf8(f.readAll());
    }
    QTemporaryDir dir;
};

// Converts three pictures at once, of which the middle one has a PNG signature and nothing usable
// after it. Its failure may show in the exit status and in one message, but not in the files of
// its neighbours.
TEST_F(BatchTest, ABrokenPictureFailsAloneAndTheOthersAreWritten)
{
    const QString a = writeTestFile(dir.path(), QStringLiteral("a.bmp"), patternBmp(240, 64));
    const QString broken =
        writeTestFile(dir.path(), QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\nxx"));
    const QString c = savePng(dir.path(), QStringLiteral("c.png"), patternImage(100, 40));
    const QString out = dir.filePath(QStringLiteral("out/texts")); // made on the way
    const CliRun r = runCli({"-j", "3", "-o", out, a, broken, c});
    // One failed picture is enough for status 1, even though the other two were converted and
    // written.
    EXPECT_EQ(r.exitCode, 1);
    // One line of the program's own (the PNG decoder may have had its say before it).
    const QStringList own = r.errLines().filter(QRegularExpression("^tavrel-convert: "));
    ASSERT_EQ(own.size(), 1) << r.err.toStdString();
    EXPECT_TRUE(own[0].startsWith(QStringLiteral("tavrel-convert: ") + broken + ": "))
        << r.err.toStdString();
    // A run with the picture alone is the measure: neither the other pictures nor the output
    // folder may change the text.
    EXPECT_EQ(readFile(QDir(out).filePath("a.txt")), runCli({a}).text());
    EXPECT_EQ(readFile(QDir(out).filePath("c.txt")), runCli({c}).text());
    EXPECT_FALSE(QFile::exists(QDir(out).filePath("broken.txt")));
    // Exactly a.txt and c.txt, so the failed picture left no unfinished file under another name
    // either.
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 2);
}

TEST_F(BatchTest, StandardOutputKeepsTheOrderGiven)
{
    QStringList pictures;
    QString expected;
    for (int i = 0; i < 12; ++i) {
        QImage image = patternImage(128, 64);
        image.setPixel(i, 0, i % 2 ? 0xFF000000 : 0xFFFFFFFF);
        image.setPixel(0, i + 1, 0xFF000000);
        pictures << savePng(dir.path(), QStringLiteral("p%1.png").arg(i), image);
        // On standard output each text is followed by a line break, which keeps the texts of
        // several pictures apart; a single picture's text has none.
        expected += runCli({"-s", "128x64", pictures.last()}).text() + u'\n';
    }
    // Six jobs may finish in any order, so the program has to hold texts back until those before
    // them are out. Twelve pictures give that order a chance to go wrong.
    const CliRun r = runCli(QStringList{"-s", "128x64", "-j", "6"} + pictures);
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(r.text(), expected);
}

// The pseudo-terminal multiplexer is no line: each open makes a pseudo-terminal nobody
// holds, and what is sent there reaches no one.
TEST_F(BatchTest, SendRefusesThePseudoTerminalMultiplexer)
{
    // The device does not exist on every platform, and without it the program would fail for
    // another reason than the one tested.
    if (!QFileInfo::exists(QStringLiteral("/dev/ptmx")))
        GTEST_SKIP() << "no /dev/ptmx here";
    const QString picture = writeTestFile(dir.path(), QStringLiteral("p.bmp"), patternBmp(240, 64));
    const CliRun r = runCli({"--send", "/dev/ptmx", picture});
    // The refusal counts as a failed run with status 1, not as a usage error with status 2, and it
    // leaves a single message.
    EXPECT_EQ(r.exitCode, 1) << r.describe();
    ASSERT_EQ(r.errLines().size(), 1) << r.describe();
    EXPECT_TRUE(r.errLines()[0].contains(
        QLatin1String("/dev/ptmx makes a new pseudo-terminal that nobody holds, not a line")))
        << r.describe();
}

// A standard stream the caller closed is reported as closed, whether a descriptor the
// program opens would otherwise have taken its number or not.
TEST_F(BatchTest, AClosedStandardStreamIsABadFileDescriptor)
{
    const QString picture = writeTestFile(dir.path(), QStringLiteral("p.bmp"), patternBmp(240, 64));
    struct Case
    {
        // Spliced into the shell command as it stands, as the shell has to read it as a
        // redirection.
        const char *redirect;
        QString picture;
        const char *says;
    };
    // The picture "-" means standard input, which makes the program use the closed stream. With
    // both streams closed the input is reported, as it is needed first, and the output adds no
    // second line.
    const Case cases[] = {
        {"<&-", QStringLiteral("-"), "tavrel-convert: standard input: Bad file descriptor"},
        {">&-", picture, "tavrel-convert: cannot write standard output: Bad file descriptor"},
        {"<&- >&-", QStringLiteral("-"), "tavrel-convert: standard input: Bad file descriptor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.redirect);
        QProcess process;
        process.setProgram(QStringLiteral("/bin/sh"));
        // After -c and its script, sh takes the next arguments as $0 and $1, so program and
        // picture pass in quotes and blanks in a path do no harm. With exec the program replaces
        // the shell, and the exit status is its own.
        process.setArguments(
            {QStringLiteral("-c"),
             QStringLiteral("exec \"$0\" \"$1\" %1").arg(QLatin1String(c.redirect)), cliProgram(),
             c.picture});
        QElapsedTimer since;
        since.start();
        process.start();
        const CliRun r = finishCli(process, since);
        EXPECT_EQ(r.exitCode, 1) << r.describe();
        EXPECT_EQ(r.errLines(), QStringList{QLatin1String(c.says)}) << r.describe();
    }
}

// Writes to an existing file twice, first with a picture cut short and then with a good one. The
// first run must leave the old text in place, and the second must replace it.
TEST_F(BatchTest, AFailedRunLeavesTheOldFileAsItWas)
{
    const QString target = dir.filePath(QStringLiteral("logo.h"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old text");
    // Closing writes the buffered text to disk before the program, a separate process, looks at
    // the file.
    old.close();
    const QString broken = writeTestFile(dir.path(), QStringLiteral("logo.bmp"),
                                         patternBmp(240, 64).left(100)); // cut short
    const CliRun r = runCli({"--preset", "c", "-o", target, broken});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(readFile(target), QStringLiteral("old text"));
    // The two files are logo.h and logo.bmp; a third would be a leftover of the failed run.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left

    const QString good = writeTestFile(dir.path(), QStringLiteral("good.bmp"), patternBmp(240, 64));
    const CliRun ok = runCli({"--preset", "c", "-o", target, good});
    ASSERT_EQ(ok.exitCode, 0) << ok.describe();
    // The array takes its name from the picture good.bmp and not from the output file logo.h.
    EXPECT_TRUE(
        readFile(target).contains(QLatin1String("\nstatic const unsigned char good[] = {0x")));
    EXPECT_TRUE(ok.out.isEmpty());
}

// Tries paths that cannot be read as a picture and a device that cannot be opened. In each case
// the one line of the message has to name the path, so the user knows which argument was meant.
TEST_F(BatchTest, AMissingPictureOrDeviceIsNamed)
{
    // A missing file, a folder, and a device that would never end.
    for (const QString &bad :
         {dir.filePath(QStringLiteral("none.png")), dir.path(), QStringLiteral("/dev/zero")}) {
        const CliRun r = runCli({bad}, 20000);
        // Checked before the status, because a program that tried to read /dev/zero to its end
        // would never exit.
        EXPECT_TRUE(r.finished) << bad.toStdString();
        EXPECT_EQ(r.exitCode, 1) << bad.toStdString();
        ASSERT_EQ(r.errLines().size(), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tavrel-convert: ") + bad + ": "))
            << r.err.toStdString();
    }

    const QString picture = writeTestFile(dir.path(), QStringLiteral("p.bmp"), patternBmp(240, 64));
    // The name is never created, so opening the line must fail although the picture itself is
    // good.
    const QString device = dir.filePath(QStringLiteral("no-such-tty"));
    const CliRun send = runCli({"--send", device, picture});
    EXPECT_EQ(send.exitCode, 1);
    ASSERT_EQ(send.errLines().size(), 1) << send.err.toStdString();
    EXPECT_TRUE(send.err.contains(device)) << send.err.toStdString();
}

// --- the command line itself ---

TEST(CommandLineTest, HelpAndVersionAreQtsAndSayWhatTheProgramDoes)
{
    const CliRun version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The preprocessor joins the version macro with the neighbouring literals, so the program and
    // this test must be built with the same value.
    EXPECT_EQ(version.text(), QStringLiteral("tavrel-convert " TAVREL_VERSION "\n"));
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(
        help.text().startsWith(QLatin1String("Usage: tavrel-convert [options] PICTURE...\n")))
        << help.text().left(80).toStdString();
    // Picks one sample from each part of the help: the options, the exit status and the presets.
    for (const char *part : {"--size <WxH>", "--per-line <N>", "--xmit-delay <MS>",
                             "Exit status:", "const unsigned char NAME[] = {"})
        EXPECT_TRUE(help.text().contains(QLatin1String(part))) << part;
}

// The help's bounds of an SVG and the decoder's defaults are the program's own.
TEST(CommandLineTest, HelpTellsTheBoundsThePicturesHave)
{
    // The help breaks its lines for the terminal. simplified turns each run of blanks and line
    // breaks into one blank, so a phrase is found even across a break.
    const QString help = runCli({"--help"}).text().simplified();
    // Writes numbers with English grouping, so 20000 would read 20,000, whatever the locale of the
    // machine that runs the test.
    const auto number = [](qint64 n) { return QLocale(QLocale::English).toString(n); };
    // The phrases are built from the constants themselves, so changing a bound without the help
    // text fails here. Mind the two kinds of MB: the SVG size is divided by 1024 * 1024, the path
    // data by 1'000'000.
    const QString bounds[] = {
        QStringLiteral("%1 MB (an svgz inflated)").arg(picture::kMaxSvgBytes / (1024 * 1024)),
        QStringLiteral("more than %1 characters").arg(number(picture::kMaxSvgEntityText)),
        QStringLiteral("more than %1 characters of text").arg(number(picture::kMaxSvgText)),
        QStringLiteral("more than %1 elements drawn").arg(number(picture::kMaxSvgElements)),
        QStringLiteral("more than %1 text elements").arg(number(picture::kMaxSvgTextElements)),
        QStringLiteral("or %1 MB of path data drawn").arg(picture::kMaxSvgPathData / 1'000'000),
        QStringLiteral("nested more than %1 deep").arg(picture::kMaxSvgDepth),
        QStringLiteral("in ms (default %1)").arg(picture::DecodeLimits().milliseconds),
        QStringLiteral("in MB (default %1)").arg(picture::DecodeLimits().megabytes),
    };
    for (const QString &bound : bounds)
        EXPECT_TRUE(help.contains(bound)) << bound.toStdString();
}

// A set of arguments to be refused, together with a text that the message has to contain: mostly
// the option's name, in some cases the permitted range.
struct BadOption
{
    QStringList args;
    const char *named; // what the message must name
};

// Carries no state; each refused command line runs as a test of its own, so one failure does not
// hide the next.
class BadOptionTest : public ::testing::TestWithParam<BadOption>
{
};

// A usage error is one line with the reason, then where the help is; not the help itself.
TEST_P(BadOptionTest, ExitsWithUsageAndNamesTheOption)
{
    QTemporaryDir dir;
    const QString picture = writeTestFile(dir.path(), QStringLiteral("p.bmp"), patternBmp(240, 64));
    // The picture comes last and is a good one, so the options alone can cause the refusal. An
    // option without its value takes the picture as that value.
    const CliRun r = runCli(GetParam().args + QStringList{picture});
    // Status 2 marks a wrong command line, as opposed to 1 for a picture or device that failed.
    EXPECT_EQ(r.exitCode, 2);
    // Scripts may pass standard output on, so a refused command line must not put anything there.
    EXPECT_TRUE(r.out.isEmpty());
    const QStringList lines = r.errLines();
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("tavrel-convert: "))) << r.err.toStdString();
    // The message is searched rather than compared in full, so its wording may change as long as
    // the option or range is still named.
    EXPECT_TRUE(lines[0].contains(QLatin1String(GetParam().named))) << r.err.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Try 'tavrel-convert --help'."));
}

// Several values lie just past a limit: brightness 101 and -101 for a range of -100 to 100, or
// gamma 0.05 and 10.5 for 0.1 to 10. Others are valid alone and are refused for the company they
// keep, such as --pic with --preset.
const BadOption kBadOptions[] = {
    {{"--size", "1025x64"}, "--size"},
    {{"-s", "240x0"}, "--size"},
    {{"-s", "84"}, "--size"},
    {{"-s", "84x48x2"}, "--size"},
    {{"-s", "+84x48"}, "--size"},
    // The PIC takes its seven sizes in its own bit order only.
    {{"--pic", "-s", "84x48"}, "--pic"},
    {{"--pic", "-s", "240x65"}, "--pic"},
    {{"--pic", "--swap-bits"}, "--pic"},
    {{"--send", "ttyS0", "-s", "100x30"}, "--send"},
    {{"--send", "ttyS0", "--swap-bits"}, "--send"},
    {{"--preset", "xbm", "--pic"}, "--pic"},
    {{"--preset", "xbm", "-m", "vertical"}, "--preset"},
    {{"--preset", "arduino", "--swap-bits"}, "--preset"},
    {{"--buffer", "3"}, "--buffer"},
    {{"--threshold", "300"}, "--threshold"},
    {{"--threshold", "-1"}, "--threshold"},
    {{"--brightness", "101"}, "from -100 to 100"},
    {{"--brightness", "-101"}, "from -100 to 100"},
    {{"--brightness", "1.5"}, "--brightness"},
    {{"--contrast", "-200"}, "from -100 to 100"},
    {{"--contrast", "x"}, "--contrast"},
    {{"--gamma", "0.05"}, "from 0.1 to 10"},
    {{"--gamma", "10.5"}, "from 0.1 to 10"},
    {{"--gamma", "-1"}, "--gamma"},
    {{"--eeprom", "10000"}, "--eeprom"},
    {{"--eeprom", "12ab"}, "--eeprom"},
    {{"--matrix", "diagonal"}, "--matrix"},
    {{"--fit", "zoom"}, "--fit"},
    {{"--dither", "ordered"}, "--dither"},
    {{"--rotate", "45"}, "--rotate"},
    {{"--flip", "both"}, "--flip"},
    {{"--tone", "dark"}, "--tone"},
    {{"--crop-at", "0.5,0.5"}, "--crop-at"}, // Fit inside does not crop
    {{"--fit", "fill", "--crop-at", "0.5"}, "--crop-at"},
    {{"--fit", "fill", "--crop-at", "1.5,0"}, "--crop-at"},
    {{"--fit", "fill", "--crop-at", "-0.1,0"}, "--crop-at"},
    {{"--fit", "fill", "--crop-at", "a,b"}, "--crop-at"},
    {{"--pic-delay", "7"}, "--pic-delay"},
    {{"--baud", "300"}, "--baud"},
    {{"--xmit-delay", "fast"}, "--xmit-delay"},
    {{"--jobs", "0"}, "--jobs"},
    {{"--per-line", "x"}, "--per-line"},
    {{"--preset", "pascal"}, "--preset"},
    {{"--wait", "ab"}, "--wait"}, // hex digits: the PIC could not find the chunks
    {{"--pic", "--preset", "c"}, "--pic"},
    {{"--pic", "--per-line", "8"}, "--pic"},
    {{"--display-eeprom", "5"}, "--display-eeprom"}, // no device, and a picture
    {{"--frobnicate"}, "frobnicate"},
    {{"--size"}, "size"}, // the picture is taken as the value; none is left
};

// Without a function for the names the cases are numbered by their place in the table, so an entry
// added in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, BadOptionTest, ::testing::ValuesIn(kBadOptions));

// Two pictures from different folders would both be written as logo.txt in the output folder, and
// the second would replace the first. The program has to notice this from the names before it
// writes.
TEST(CommandLineTest, SeveralPicturesToOneFileNameAreRefused)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    const QString a = writeTestFile(dir.path(), QStringLiteral("logo.bmp"), patternBmp(240, 64));
    // The file holds bitmap bytes under a .png name. That does not matter here, since the run is
    // refused over the file names.
    const QString b = writeTestFile(dir.filePath(QStringLiteral("b")), QStringLiteral("logo.png"),
                                    patternBmp(240, 64));
    const CliRun r = runCli({"-o", dir.filePath(QStringLiteral("out")), a, b});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.errLines().first().contains(QLatin1String("logo.txt"))) << r.err.toStdString();
    // Not even the output folder was made, so the refusal came before any work on the pictures'
    // files.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out"))));
}
