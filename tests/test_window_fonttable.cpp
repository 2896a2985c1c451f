// The Font Table window worked as a person works it: the font from the (scripted) font
// dialog or a file, the controls, the previews, Copy and Save.
#include "app/fonttable/fonttablewindow.h"
#include "app/fonttable/glyphsheet.h"
#include "app/settings/settingskeys.h"
#include "app/widgets/lcdpicturewidget.h"
#include "convert/fonttabledecode.h"
#include "qtprint.h"
#include "scriptedhost.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace {

// Only the font file test reads from here; the others ask for the installed family by name. Both
// need the Terminus fonts on the machine.
const QString kTerminusDir = QStringLiteral("/usr/share/fonts/opentype/terminus/");

class FontTableWindowTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        window = std::make_unique<FontTableWindow>(host);
        // No main window is there to hand over its byte matrix, so the fixture sets one itself
        // before the window shows.
        window->useMatrix(false);
        window->show();
    }

    // Throws instead of returning null, so a renamed control fails the test with its name rather
    // than crashing it. A control of another type than T counts as missing too.
    template <typename T = QWidget> T *find(const char *name) const
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            throw std::runtime_error(std::string("no control named ") + name);
        return w;
    }
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Selecting first lets the first key replace the old text. The keys arrive one by one, so the
    // window also sees each unfinished text, such as "126-" on the way to "126-32". An empty text
    // would press no key and leave the box as it was.
    void type(const char *name, const QString &text)
    {
        auto *box = find<QLineEdit>(name);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // The answer must be queued before the click, which opens the scripted dialog and takes it.
    // The size is set in pixels, so it does not depend on the resolution of the screen.
    void chooseTerminus(int pixels)
    {
        QFont terminus(QStringLiteral("Terminus"));
        terminus.setPixelSize(pixels);
        host.fontAnswers.enqueue(terminus);
        click("cmdChooseFont");
    }
    QString text() const { return find<QPlainTextEdit>("txtFontTable")->toPlainText(); }
    QString status() const { return find<QLabel>("lblFontStatus")->text(); }

    // Declared before the window, which keeps using it: members are destroyed in reverse order, so
    // the window goes first.
    ScriptedHost host;
    std::unique_ptr<FontTableWindow> window;
};

TEST_F(FontTableWindowTest, TheFontDialogsFontMakesTheTableOfThePrintableCharacters)
{
    chooseTerminus(16);
    EXPECT_EQ(find<QLabel>("lblFontName")->text(), QStringLiteral("Terminus Medium 16 px"));
    EXPECT_EQ(find<QSpinBox>("spnFontSize")->value(), 16);
    // Characters 32 to 126 are 95 glyphs, and 8 x 16 pixels take 16 bytes each: 95 * 16 = 1520.
    EXPECT_EQ(status(), QStringLiteral("95 glyphs of 8 x 16 pixels, 1520 bytes"));
    EXPECT_TRUE(text().startsWith(
        QLatin1String("// terminus_16: Terminus Medium 16 px, 95 glyphs, characters 32-126\n")));
    EXPECT_TRUE(text().contains(QLatin1String("\n#define TERMINUS_16_WIDTH 8\n")));
    // A dialog cancelled keeps the font.
    click("cmdChooseFont");
    // The one queued font was used up by the first click; with nothing queued the scripted dialog
    // counts as cancelled.
    EXPECT_EQ(find<QLabel>("lblFontName")->text(), QStringLiteral("Terminus Medium 16 px"));
}

// Every control changes the table at once, and the text reads back to the glyphs the
// window shows.
TEST_F(FontTableWindowTest, EveryControlRemakesTheTable)
{
    chooseTerminus(12);
    const struct
    {
        const char *name;
        std::function<void(FontTableWindowTest &)> change;
        const char *textHolds;
    } steps[] = {
        {"Horizontal",
         [](FontTableWindowTest &t) { t.find<QComboBox>("cboFontMatrix")->setCurrentIndex(1); },
         "// Horizontal bytes (T6963C, SED1330)"},
        {"Assembler",
         [](FontTableWindowTest &t) { t.find<QComboBox>("cboFontPreset")->setCurrentIndex(1); },
         "\ndb 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00 ; 32 ' '\n"},
        {"Proportional",
         [](FontTableWindowTest &t) { t.find<QRadioButton>("optProportional")->click(); },
         "\n; widths: the columns of every glyph\n"},
        {"BytesPerLine",
         [](FontTableWindowTest &t) { t.find<QSpinBox>("spnFontPerLine")->setValue(4); },
         "\ndb 0x00,0x00,0x00,0x00 ; 32 ' '\ndb 0x00,0x00,0x00,0x00\n"},
        {"Characters of a text",
         [](FontTableWindowTest &t) {
             t.find<QRadioButton>("optCharText")->click();
             t.type("txtCharText", QStringLiteral("12:30"));
         },
         "; terminus_12: Terminus Medium 12 px, 5 glyphs, characters 48-51,58\n"},
        {"Height and baseline",
         [](FontTableWindowTest &t) {
             t.find<QSpinBox>("spnGlyphHeight")->setValue(8);
             t.find<QSpinBox>("spnBaseline")->setValue(8);
         },
         "; Proportional, height 8, 8 rows above the baseline"},
        {"Table name",
         // clock() is a name of the C library: the table's array takes a suffix.
         [](FontTableWindowTest &t) { t.type("txtTableName", QStringLiteral("clock")); },
         "; clock_img: Terminus Medium 12 px"},
    };
    for (const auto &step : steps) {
        step.change(*this);
        EXPECT_TRUE(text().contains(QLatin1String(step.textHolds))) << step.name << "\n"
                                                                    << text().toStdString();
    }
    const convert::FontTable &table = window->table();
    convert::FontTableLayout layout{convert::SourcePreset::Asm, true, 8, {}};
    for (const convert::Glyph &g : table.glyphs.glyphs)
        layout.widths << g.picture.width();
    const convert::DecodedFontTable decoded = convert::decodeFontTable(text(), layout);
    ASSERT_TRUE(decoded.ok()) << decoded.status.error().toStdString();
    ASSERT_EQ(decoded.glyphs.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(decoded.glyphs[i].picture, table.glyphs.glyphs[i].picture) << i;
}

TEST_F(FontTableWindowTest, TheGlyphsShowAsLargeAsTheirRoomAllows)
{
    chooseTerminus(22); // 95 glyphs of 11 x 22
    auto *view = find<LcdPictureWidget>("lcdGlyphs");
    // The glyphs a row are chosen for the room: no other count shows them larger.
    auto bestZoom = [&] {
        // Tries each count of glyphs a row and keeps the largest zoom whose bezel still fits in
        // the view. It stays 0 if no count fits.
        int best = 0;
        for (int across = 1; across <= kMostGlyphsPerRow; ++across) {
            // Only the size of the sheet matters here, so the first colour set will do.
            const QSize sheet =
                glyphSheetFace(window->table().glyphs, kLcdColours[0], across).size();
            const LcdGeometry g = lcdGeometry(view->rect(), sheet);
            if (view->rect().contains(g.bezel))
                best = std::max(best, g.zoom);
        }
        return best;
    };
    struct Room
    {
        QSize window;
        // A floor given by hand: bestZoom shares lcdGeometry with the window, so a fault there
        // could lower both values alike and still compare equal.
        int leastZoom;
    };
    // The window's first size, a small one, and a large one.
    for (const Room &room :
         {Room{QSize(1180, 720), 2}, Room{QSize(900, 600), 1}, Room{QSize(1600, 1000), 3}}) {
        window->resize(room.window);
        // Lets the layout pass the new window size on to the view before its geometry is read.
        QCoreApplication::processEvents();
        SCOPED_TRACE(testing::Message() << "window " << window->width() << "x" << window->height());
        const LcdGeometry shown = view->geometryNow();
        EXPECT_TRUE(view->rect().contains(shown.bezel));
        EXPECT_EQ(shown.zoom, bestZoom());
        EXPECT_GE(shown.zoom, room.leastZoom);
    }
}

TEST_F(FontTableWindowTest, ABadRangeSaysWhyAndLeavesNothingToCopy)
{
    chooseTerminus(12);
    type("txtCharRanges", QStringLiteral("126-32"));
    EXPECT_EQ(status(), QStringLiteral("Characters: the range '126-32' ends before it starts"));
    EXPECT_TRUE(text().isEmpty());
    EXPECT_FALSE(find<QPushButton>("cmdFontCopy")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("cmdFontSave")->isEnabled());
    // A good range is enough to bring the table and its buttons back; the font need not be chosen
    // again.
    type("txtCharRanges", QStringLiteral("65-70"));
    EXPECT_TRUE(find<QPushButton>("cmdFontCopy")->isEnabled());
    type("txtSample", QStringLiteral("CAFEZ"));
    // 65-70 is A to F, six glyphs. Their 12 rows fill two bytes in each of 6 columns, so 6 * 6 * 2
    // = 72 bytes. Z is 90, the one sample character outside the range.
    EXPECT_EQ(status(), QStringLiteral("6 glyphs of 6 x 12 pixels, 72 bytes; the sample's 90 not "
                                       "in the table"));
}

// A size the font lacks and ink cut off by a given width are said in the status, as the
// command line says them on standard error.
TEST_F(FontTableWindowTest, ASizeTheFontLacksAndInkCutOffAreSaid)
{
    chooseTerminus(16);
    find<QSpinBox>("spnFontSize")->setValue(15);
    EXPECT_EQ(find<QLabel>("lblFontName")->text(), QStringLiteral("Terminus Medium 14 px"));
    // Still 1520 bytes at 14 px: with vertical bytes, 14 rows round up to two bytes a column, so a
    // glyph takes 8 * 2 = 16 bytes as at 16 px.
    EXPECT_EQ(status(), QStringLiteral("95 glyphs of 8 x 14 pixels, 1520 bytes; Terminus Medium "
                                       "has no glyphs of 15 px: drawn at its nearest size, 14 px"));
    // The table is named after the size drawn, 14, not the 15 asked for.
    EXPECT_TRUE(text().startsWith(QLatin1String("// terminus_14: Terminus Medium 14 px")));

    find<QSpinBox>("spnFontSize")->setValue(16);
    type("txtCharRanges", QStringLiteral("65,124"));
    // Both sample characters are in the table, which keeps a note about missing ones out of the
    // status compared below.
    type("txtSample", QStringLiteral("A|"));
    // Six columns of two bytes make 12 bytes a glyph, 24 in all. Only 'A' has ink beyond them, so
    // '|' goes unnamed; at width 8 the note disappears.
    find<QSpinBox>("spnFixedWidth")->setValue(6);
    EXPECT_EQ(status(), QStringLiteral("2 glyphs of 6 x 16 pixels, 24 bytes; the width of 6 "
                                       "columns cuts off ink of 65 'A'"));
    find<QSpinBox>("spnFixedWidth")->setValue(8);
    EXPECT_EQ(status(), QStringLiteral("2 glyphs of 8 x 16 pixels, 32 bytes"));
}

TEST_F(FontTableWindowTest, AFontFileCopyAndSave)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    host.openAnswers.enqueue({kTerminusDir + QStringLiteral("terminus-bold.otb"), 0});
    click("cmdFontFile");
    EXPECT_EQ(find<QLabel>("lblFontName")->text(),
              QStringLiteral("Terminus Bold 16 px (terminus-bold.otb)"));
    type("txtCharRanges", QStringLiteral("48-57"));

    click("cmdFontCopy");
    EXPECT_EQ(host.clipboard, text());
    // Guards against an empty copy, which would equal an empty table text in the check above.
    EXPECT_TRUE(host.clipboard.contains(QLatin1String("10 glyphs, characters 48-57")));

    // Saved with the output window's filters; a name without an extension gets the
    // chosen filter's.
    host.saveAnswers.enqueue({dir.filePath(QStringLiteral("digits")), 1});
    click("cmdFontSave");
    // Must hold before first() is called on the list.
    ASSERT_EQ(host.saveDialogs.size(), 1);
    EXPECT_EQ(host.saveDialogs.first().filter,
              QStringLiteral("Text(*.txt)|*.txt|Basic (*.bas)|*.bas|C source (*.h *.c)|*.h;*.c|"
                             "Assembler (*.asm *.inc)|*.asm;*.inc"));
    // The filter index counts from 0, so 1 is Basic and "digits" is saved as digits.bas.
    QFile saved(dir.filePath(QStringLiteral("digits.bas")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), text());

    // A file that holds no font says so and keeps nothing of the last one.
    const QString junk = dir.filePath(QStringLiteral("junk.ttf"));
    QFile junkFile(junk);
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    junkFile.write("no font");
    // Closing writes the buffered bytes to disk, so that the window finds them when it opens the
    // file.
    junkFile.close();
    host.openAnswers.enqueue({junk, 0});
    click("cmdFontFile");
    EXPECT_EQ(status(), QStringLiteral("junk.ttf: not a font the toolkit reads"));
    EXPECT_TRUE(text().isEmpty());
    EXPECT_FALSE(find<QPushButton>("cmdFontSave")->isEnabled());
}

// "Font File..." draws a font file as its installed family draws it, at the small sizes
// where thin stems once went missing: the same bytes, glyph for glyph.
TEST_F(FontTableWindowTest, AFontFileDrawsAsItsInstalledFamily)
{
    const auto byteLines = [](const QString &table) {
        QStringList lines;
        for (const QString &line : table.split(u'\n'))
            if (line.contains(QLatin1String("0x")))
                lines << line;
        return lines;
    };
    for (const int pixels : {7, 8, 10}) {
        SCOPED_TRACE(pixels);
        QFont family(QStringLiteral("DejaVu Sans"));
        family.setPixelSize(pixels);
        host.fontAnswers.enqueue(family);
        click("cmdChooseFont");
        const QStringList familyBytes = byteLines(text());
        ASSERT_EQ(familyBytes.size(), 95);
        host.openAnswers.enqueue(
            {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0});
        click("cmdFontFile");
        find<QSpinBox>("spnFontSize")->setValue(pixels);
        EXPECT_TRUE(find<QLabel>("lblFontName")->text().contains(QLatin1String("DejaVuSans.ttf")));
        EXPECT_EQ(byteLines(text()), familyBytes);
    }
}

// A font path kept in the settings that is no regular file (a FIFO, a device, a folder)
// is not read: the window opens with the family. Before, the path of a device aborted the
// window when the Font Table opened. "Font File..." refuses what no font file is, with
// the reason, before reading it.
TEST_F(FontTableWindowTest, FontFilesThatAreNoRegularFilesAreRefusedOrIgnored)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("font.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString familyName = find<QLabel>("lblFontName")->text();
    ASSERT_FALSE(familyName.isEmpty());
    for (const QString &kept : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        SCOPED_TRACE(kept.toStdString());
        host.settings().setValue(QLatin1String(keys::kFontTableFile), kept);
        FontTableWindow restored(host);
        EXPECT_EQ(restored.findChild<QLabel *>(QStringLiteral("lblFontName"))->text(), familyName);
    }

    QFile terminus(kTerminusDir + QStringLiteral("terminus-normal.otb"));
    ASSERT_TRUE(terminus.open(QIODevice::ReadOnly));
    const QString cut = dir.filePath(QStringLiteral("cut.otb"));
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(terminus.read(1000));
    cutFile.close();
    const struct
    {
        QString file;
        QString status;
    } refused[] = {
        {QStringLiteral("/proc/self/pagemap"),
         QStringLiteral("pagemap: the font file is empty or a file of the system without a size")},
        {fifo, QStringLiteral("font.fifo: not a font file but a folder or device")},
        {cut, QStringLiteral("cut.otb: the font file is cut short: its table 'BDF ' ends at byte "
                             "24182 of 1000")},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.file.toStdString());
        host.openAnswers.enqueue({c.file, 0});
        click("cmdFontFile");
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(text().isEmpty());
        EXPECT_FALSE(find<QPushButton>("cmdFontSave")->isEnabled());
    }
}

// "Tools", "Font Table...": the window, its byte matrix the main window's choice each
// time it is opened, its choices kept for the next time.
using FontTableMenuTest = WindowTest;

TEST_F(FontTableMenuTest, ToolsFontTableOpensTheWindowWithTheMainWindowsByteMatrix)
{
    auto *item = window->findChild<QAction *>(QStringLiteral("mnuFontTable"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Font Table..."));
    auto *tools = window->findChild<QMenu *>(QStringLiteral("mnuTools"));
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->actions().contains(item));

    item->trigger();
    auto *fonts = find<FontTableWindow>("frmFontTable");
    EXPECT_TRUE(fonts->isVisible());
    EXPECT_EQ(fonts->windowTitle(), QStringLiteral("Font Table"));
    // Horizontal is what the main window has chosen at this point, before Option2_0 is clicked
    // below.
    EXPECT_EQ(find<QComboBox>("cboFontMatrix")->currentText(), QStringLiteral("Horizontal"));
    find<QLineEdit>("txtCharRanges")->setText(QStringLiteral("48-57"));
    find<QComboBox>("cboFontPreset")->setCurrentIndex(1);
    fonts->close();

    click("Option2_0"); // Vertical KS0108 in the main window
    item->trigger();
    // The same object as before: close() only hid the window, so the pointer kept from the first
    // opening stays valid.
    EXPECT_EQ(find<FontTableWindow>("frmFontTable"), fonts);
    EXPECT_EQ(find<QComboBox>("cboFontMatrix")->currentText(), QStringLiteral("Vertical KS0108"));
    EXPECT_TRUE(fonts->options().horizontal == false);

    // A new window (as at the next start) comes back with the choices of the last.
    FontTableWindow again(host);
    // Nothing was typed into this second window, so its ranges, preset and ten characters (48 to
    // 57) can only come from the choices kept by the first.
    EXPECT_EQ(again.findChild<QLineEdit *>(QStringLiteral("txtCharRanges"))->text(),
              QStringLiteral("48-57"));
    EXPECT_EQ(again.options().preset, convert::SourcePreset::Asm);
    EXPECT_EQ(again.options().characters.size(), 10);
}

} // namespace
