// tavrel-convert --font run as a program: its table is the Font Table window's, byte for
// byte, and a font or range it cannot use ends it with the status and the name.
#include "app/fonttable/fonttablewindow.h"
#include "clirun.h"
#include "qtprint.h"
#include "scriptedhost.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ends in a slash because file names are appended to it directly. It has to stay above
// kAgreements, whose initialisers use it: objects at namespace scope in one source file are
// initialised in the order they are defined.
const QString kTerminusDir = QStringLiteral("/usr/share/fonts/opentype/terminus/");

// One table made both ways: the command line's arguments, and what a person sets in the
// window for the same table.
struct Agreement
{
    // Becomes the last part of the test's name through agreementName, so it may hold only letters,
    // digits and underscores, and no two rows may share one.
    const char *name;
    // Handed to runCli as it stands for the first run; the second run appends -o and a file, so a
    // row must not name an output itself.
    QStringList arguments;
    QString family; // answered in the font dialog; empty: fontFile from the file dialog
    QString style;
    QString fontFile;
    int pixels;
    QString ranges; // empty: charactersOf
    QString charactersOf;
    // The window's 0 stands for a bare --fixed on the command line, where an explicit "--fixed 0"
    // is refused. Any other positive number, such as 9, is the same in both.
    int fixedWidth; // -1: proportional; 0: the widest
    // A row whose arguments lack --glyph-height has 0 here, and one without --baseline has -1 in
    // the next field.
    int glyphHeight;
    int baseline;
    // The rows without -m have 1 here, so they also hold the program to horizontal when nothing is
    // said.
    int matrix; // 0 vertical, 1 horizontal
    int preset; // index of the presets: c, asm, basic, hex
    int perLine;
    QString tableName;
};

// The rows are filled by position, so a field added to or moved in Agreement shifts the values in
// each of them. The second row asks for 48-58, which is 11 characters at 4 per line, so its glyph
// count does not divide evenly.
const Agreement kAgreements[] = {
    {"FixedVerticalC",
     {"--font", "Terminus", "--font-size", "16", "--chars", "32-126", "--fixed", "-m", "vertical"},
     "Terminus",
     "",
     "",
     16,
     "32-126",
     "",
     0,
     0,
     -1,
     0,
     0,
     0,
     ""},
    {"ProportionalHorizontalAsmBoldWithHeightAndName",
     {"--font", "Terminus:Bold", "--font-size", "12", "--chars", "48-58", "--preset", "asm",
      "--per-line", "4", "--glyph-height", "14", "--baseline", "11", "--table-name", "digits"},
     "Terminus",
     "Bold",
     "",
     12,
     "48-58",
     "",
     -1,
     14,
     11,
     1,
     1,
     4,
     "digits"},
    {"FileCharactersOfATextGivenWidthBasic",
     {"--font", kTerminusDir + "terminus-normal.otb", "--font-size", "14", "--chars-of",
      "Hello, world", "--fixed", "9", "--preset", "basic", "-m", "vertical"},
     "",
     "",
     kTerminusDir + "terminus-normal.otb",
     14,
     "",
     "Hello, world",
     9,
     0,
     -1,
     0,
     2,
     0,
     ""},
    {"GapsAndAMissingCharacterInHex",
     {"--font", "Terminus", "--font-size", "12", "--chars", "65,97-99,0x4E00", "--preset", "hex",
      "--per-line", "6"},
     "Terminus",
     "",
     "",
     12,
     "65,97-99,0x4E00",
     "",
     -1,
     0,
     -1,
     1,
     3,
     6,
     ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Agreement. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Agreement &a, std::ostream *os)
{
    *os << a.name;
}

// Replaces the running index GoogleTest would append, so a case can be picked with a filter by a
// name such as Terminus/FontTableAgreement.TheCommandLinesTableIsTheWindows/FixedVerticalC.
std::string agreementName(const ::testing::TestParamInfo<Agreement> &a)
{
    return a.param.name;
}

// Holds no state; it exists to give TEST_P its parameter type.
class FontTableAgreement : public ::testing::TestWithParam<Agreement>
{
};

// What the window's text is after a person has set it up as the case says.
QString windowText(const Agreement &a)
{
    // Declared before the window, so that it is destroyed after it.
    ScriptedHost host;
    FontTableWindow window(host);
    window.useMatrix(false);
    window.show();
    // The two ways to a font differ in where the size comes from: the font dialog's answer carries
    // its own pixel size, while a file has none, so there the size box is set after the file has
    // been chosen.
    if (a.fontFile.isEmpty()) {
        QFont font(a.family);
        // With no style in the case the font is left without a style name, as "Terminus" is on the
        // command line; "Terminus:Bold" corresponds to the style "Bold".
        if (!a.style.isEmpty())
            font.setStyleName(a.style);
        font.setPixelSize(a.pixels);
        // The answer has to be queued before the click, because click() runs the connected slots
        // before it returns and the answer must be waiting by then.
        host.fontAnswers.enqueue(font);
        window.findChild<QPushButton *>(QStringLiteral("cmdChooseFont"))->click();
    } else {
        host.openAnswers.enqueue({a.fontFile, 0});
        window.findChild<QPushButton *>(QStringLiteral("cmdFontFile"))->click();
        window.findChild<QSpinBox *>(QStringLiteral("spnFontSize"))->setValue(a.pixels);
    }
    // Types like a person, so that the signals of real editing are sent; the selection makes the
    // first key replace the old text. An empty text sends no keys, and the box then keeps what it
    // held. The name must match an object name in the window: findChild gives null otherwise, and
    // the next line would crash.
    const auto line = [&](const char *name, const QString &text) {
        auto *box = window.findChild<QLineEdit *>(QLatin1String(name));
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    // Characters taken from a text need their radio button clicked first. The ranges branch clicks
    // none and so depends on the window taking ranges from the start.
    if (a.ranges.isEmpty()) {
        window.findChild<QRadioButton *>(QStringLiteral("optCharText"))->click();
        line("txtCharText", a.charactersOf);
    } else {
        line("txtCharRanges", a.ranges);
    }
    // Only the proportional choice is clicked. For 0 and above just the width is set, so fixed
    // width must be what the window starts with or what setting the box leads to.
    if (a.fixedWidth < 0)
        window.findChild<QRadioButton *>(QStringLiteral("optProportional"))->click();
    else
        window.findChild<QSpinBox *>(QStringLiteral("spnFixedWidth"))->setValue(a.fixedWidth);
    // setValue silently clamps to the box's limits, so the boxes must admit the special values 0
    // here and -1 for the baseline, or the window would be set up differently from the case.
    window.findChild<QSpinBox *>(QStringLiteral("spnGlyphHeight"))->setValue(a.glyphHeight);
    window.findChild<QSpinBox *>(QStringLiteral("spnBaseline"))->setValue(a.baseline);
    // Both combo boxes are set by position, so reordering their items in the window changes what
    // the numbers in kAgreements mean.
    window.findChild<QComboBox *>(QStringLiteral("cboFontMatrix"))->setCurrentIndex(a.matrix);
    window.findChild<QComboBox *>(QStringLiteral("cboFontPreset"))->setCurrentIndex(a.preset);
    window.findChild<QSpinBox *>(QStringLiteral("spnFontPerLine"))->setValue(a.perLine);
    line("txtTableName", a.tableName);
    return window.table().text;
}

// The window's text is the expected value for two separate runs of the program, one printing the
// table and one writing it with -o.
TEST_P(FontTableAgreement, TheCommandLinesTableIsTheWindows)
{
    const Agreement &a = GetParam();
    const QString shown = windowText(a);
    // Two empty texts would also be equal, so without this check a window that made no table could
    // let the comparison pass.
    ASSERT_FALSE(shown.isEmpty());

    const CliRun toStandardOutput = runCli(a.arguments);
    ASSERT_EQ(toStandardOutput.exitCode, 0) << toStandardOutput.describe();
    // Holds for the case with 0x4E00 too: a character the font lacks must not produce a message on
    // standard error.
    EXPECT_TRUE(toStandardOutput.err.isEmpty()) << toStandardOutput.describe();
    EXPECT_EQ(toStandardOutput.text(), shown);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("font.h"));
    const CliRun toFile = runCli(a.arguments + QStringList{"-o", file});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.describe();
    // With -o the table goes to the file alone and is not printed as well.
    EXPECT_TRUE(toFile.out.isEmpty());
    QFile written(file);
    // Opened without the Text flag, so Qt translates no line endings before the comparison.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), shown);
}

// ValuesIn makes one test of each row, so a new row in kAgreements needs no other change here.
INSTANTIATE_TEST_SUITE_P(Terminus, FontTableAgreement, ::testing::ValuesIn(kAgreements),
                         agreementName);

struct Refusal
{
    const char *name;
    QStringList arguments;
    // 1 when the font cannot be found or read, 2 when the arguments themselves are wrong.
    int exitCode;
    // Compared in full, so a change of wording in the program has to be repeated here.
    QString firstLine;
};

TEST(FontTableCommandLine, FontsAndRangesItCannotUseAreNamed)
{
    // At 12 px this font has a line height of 12 and a baseline of 10, and the height and baseline
    // cases below depend on these numbers: a glyph height of 8 alone falls short of 10, and a
    // baseline of 13 alone exceeds 12.
    const QStringList terminus = {"--font", "Terminus", "--font-size", "12"};
    // When both height and baseline are given, the message blames --baseline whichever comes first
    // in the arguments; a height given alone is blamed itself. NotAFont uses a file that exists,
    // so that it is told apart from the missing file. In the last case --fixed is followed by a
    // picture's name, yet is still reported as an option that was given.
    const Refusal cases[] = {
        {"NoSuchFamily",
         {"--font", "No Such Family", "--font-size", "12", "--chars", "65"},
         1,
         "tavrel-convert: --font No Such Family: no font named 'No Such Family' is installed"},
        {"NoSuchFile",
         {"--font", "fonts/missing.ttf", "--font-size", "12", "--chars", "65"},
         1,
         "tavrel-convert: --font fonts/missing.ttf: the font file does not exist"},
        {"NotAFont",
         {"--font", QStringLiteral(TAVREL_CONVERT), "--font-size", "12", "--chars", "65"},
         1,
         "tavrel-convert: --font " + QStringLiteral(TAVREL_CONVERT) +
             ": not a font the toolkit reads"},
        {"ReversedRange", terminus + QStringList{"--chars", "126-32"}, 2,
         "tavrel-convert: --chars: the range '126-32' ends before it starts"},
        {"NotARange", terminus + QStringList{"--chars", "A-Z"}, 2,
         "tavrel-convert: --chars: 'A-Z' is not a character code or a range of them"},
        {"NoCharacters", terminus, 2,
         "tavrel-convert: --font: needs either --chars RANGES or --chars-of TEXT"},
        {"NoSize",
         {"--font", "Terminus", "--chars", "65"},
         2,
         "tavrel-convert: --font: needs --font-size PX"},
        {"BadSize",
         {"--font", "Terminus", "--font-size", "300", "--chars", "65"},
         2,
         "tavrel-convert: --font-size: \"300\" is not a size in pixels from 1 to 255"},
        {"BadFixedWidth", terminus + QStringList{"--chars", "65", "--fixed", "0"}, 2,
         "tavrel-convert: --fixed: \"0\" is not a width from 1 to 256"},
        {"BaselineBelowTheGlyph",
         terminus + QStringList{"--chars", "65", "--glyph-height", "8", "--baseline", "9"}, 2,
         "tavrel-convert: --baseline: the baseline 9 lies below the glyph height 8"},
        {"FarBaselineBelowTheGlyph",
         terminus + QStringList{"--baseline", "20", "--glyph-height", "8", "--chars", "65"}, 2,
         "tavrel-convert: --baseline: the baseline 20 lies below the glyph height 8"},
        {"GlyphHeightAboveTheFontsBaseline",
         terminus + QStringList{"--chars", "65", "--glyph-height", "8"}, 2,
         "tavrel-convert: --glyph-height: the font's baseline 10 lies below the glyph height 8"},
        {"BaselineBelowTheFontsLineHeight",
         terminus + QStringList{"--chars", "65", "--baseline", "13"}, 2,
         "tavrel-convert: --baseline: the baseline 13 lies below the glyph height 12"},
        {"CharsAndCharsOf", terminus + QStringList{"--chars", "65", "--chars-of", "A"}, 2,
         "tavrel-convert: --chars and --chars-of exclude each other"},
        {"APicture", terminus + QStringList{"--chars", "65", "logo.png"}, 2,
         "tavrel-convert: --font: makes a font table and takes no picture"},
        {"PictureOptions", terminus + QStringList{"--chars", "65", "-s", "128x64", "--pic"}, 2,
         "tavrel-convert: --size and --pic have no effect with --font"},
        {"FontOptionsWithoutFont",
         {"--chars", "65", "--fixed", "logo.png"},
         2,
         "tavrel-convert: --chars and --fixed have no effect without --font"},
    };
    // The checks in the loop are EXPECTs, so one wrong case does not hide those after it; the
    // case's name in each message tells them apart within the single test.
    for (const Refusal &c : cases) {
        const CliRun r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.describe();
        // value(0) gives an empty string when nothing was written, where indexing the empty list
        // would be an error.
        EXPECT_EQ(r.errLines().value(0), c.firstLine) << c.name;
        // A usage error is one line with the reason and where the help is.
        if (c.exitCode == 2) {
            // The whole list is compared, so a third line fails the case. For status 1 only the
            // first line is fixed.
            EXPECT_EQ(r.errLines(),
                      QStringList({c.firstLine, QStringLiteral("Try 'tavrel-convert --help'.")}))
                << c.name;
        }
        // A refused run must leave standard output empty, so that a redirected file does not
        // receive part of a table.
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
}

// The program run with extra environment variables ("NAME=value").
CliRun runCliWith(const QStringList &variables, const QStringList &arguments)
{
    // Setting a process environment replaces the inherited one completely, so the copy starts from
    // the system's and the extra variables are added to it, overriding any of the same name. It
    // must be set before the program starts.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Splits at the first equals sign only: "QT_FONT_DPI=200" gives the name QT_FONT_DPI and the
    // value 200, and a value that has an equals sign of its own stays whole.
    for (const QString &v : variables)
        environment.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
    process.setProcessEnvironment(environment);
    // Started before the program is, so the time handed to finishCli includes the launch.
    QElapsedTimer since;
    since.start();
    startCli(process, arguments);
    return finishCli(process, since);
}

// A file that cannot be opened reads as empty, the same as an empty file; callers that need the
// file to exist must check for content.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// -o naming the font, in any of its names, is refused before anything is written; the
// font file keeps its bytes.
TEST(FontTableCommandLine, TheOutputIsNeverTheFont)
{
    // The test works on copies in here, so a run that did overwrite its font would spoil a copy
    // and not the installed one. The folder is removed with everything in it when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString font = dir.filePath(QStringLiteral("tn.otb"));
    ASSERT_TRUE(QFile::copy(kTerminusDir + "terminus-normal.otb", font));
    // The second argument is the new symbolic link, which points to the font named by the first.
    ASSERT_TRUE(QFile::link(font, dir.filePath(QStringLiteral("link.otb"))));
    // An installed font of its own: fontconfig is given only this folder, so the family
    // DejaVu Sans resolves to the copy in it.
    const QString fonts = dir.filePath(QStringLiteral("fonts"));
    // QFile::copy does not create folders, so this one must exist before the copy.
    ASSERT_TRUE(QDir().mkpath(fonts));
    const QString dejavu = fonts + QStringLiteral("/DejaVuSans.ttf");
    ASSERT_TRUE(
        QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), dejavu));
    const QString config = dir.filePath(QStringLiteral("fonts.conf"));
    {
        // The enclosing block closes the file, and so flushes it, before any run reads it as its
        // configuration.
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Both paths go into one arg() call, which fills the places in a single pass, so a percent
        // sign and digit in a path would not be taken for a place. The cache folder is inside the
        // temporary one, which keeps these runs out of the user's font cache.
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                                  "\"fonts.dtd\">\n<fontconfig><dir>%1</dir><cachedir>%2</cachedir>"
                                  "</fontconfig>\n")
                       .arg(fonts, dir.filePath(QStringLiteral("cache")))
                       .toUtf8());
    }
    const QStringList onlyTheCopy = {QStringLiteral("FONTCONFIG_FILE=") + config};
    // Read before the first run, as the state each later case is compared with.
    const QByteArray terminusBytes = contentsOf(font);
    const QByteArray dejavuBytes = contentsOf(dejavu);
    const struct
    {
        const char *name;
        QStringList environment;
        // The path after -o must come last, because the case that succeeds finds its output
        // through arguments.last().
        QStringList arguments;
        QString says; // empty: written, exit 0
    } cases[] = {
        {"TheFontFile",
         {},
         {"--font", font, "--font-size", "16", "--chars", "65", "-o", font},
         "tavrel-convert: --output: " + font + " is the font file"},
        {"ALinkToTheFontFile",
         {},
         {"--font", font, "--font-size", "16", "--chars", "65", "-o", dir.filePath("link.otb")},
         "tavrel-convert: --output: " + dir.filePath("link.otb") +
             " is the same file as the font " + font},
        {"TheFontFileThroughALink",
         {},
         {"--font", dir.filePath("link.otb"), "--font-size", "16", "--chars", "65", "-o", font},
         "tavrel-convert: --output: " + font + " is the same file as the font " +
             dir.filePath("link.otb")},
        {"TheFileAFamilyResolvesTo",
         onlyTheCopy,
         {"--font", "DejaVu Sans", "--font-size", "12", "--chars", "65", "-o", dejavu},
         "tavrel-convert: --output: " + dejavu + " holds the font DejaVu Sans"},
        {"AnotherFileBesideTheFont",
         onlyTheCopy,
         {"--font", "DejaVu Sans", "--font-size", "12", "--chars", "65", "-o",
          fonts + QStringLiteral("/table.h")},
         ""},
    };
    for (const auto &c : cases) {
        const CliRun r = runCliWith(c.environment, c.arguments);
        // The one case that is written puts its table in the font's own folder, which shows that
        // the file is what is protected and not the folder around it.
        if (c.says.isEmpty()) {
            EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.describe();
            EXPECT_TRUE(contentsOf(c.arguments.last()).startsWith("// dejavu_sans_12: DejaVu Sans"))
                << c.name;
        } else {
            EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.describe();
            EXPECT_EQ(r.errLines(),
                      QStringList({c.says, QStringLiteral("Try 'tavrel-convert --help'.")}))
                << c.name;
        }
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        // Both fonts are checked after every case, including the one that writes, so damage is
        // reported under the case that caused it.
        EXPECT_EQ(contentsOf(font), terminusBytes) << c.name << ": the font was changed";
        EXPECT_EQ(contentsOf(dejavu), dejavuBytes) << c.name << ": the font was changed";
        // Replacing the link by a new file would leave the font's bytes as they were, so the
        // comparisons above would miss it; this check does not.
        EXPECT_TRUE(QFileInfo(dir.filePath("link.otb")).isSymLink()) << c.name;
    }
}

// What the table holds other than asked is said on standard error, and the table is
// named by the size its glyphs have.
TEST(FontTableCommandLine, ASizeTheFontLacksAndInkCutOffAreSaid)
{
    // Terminus is drawn at fixed sizes, so 15 px lies equally far from 14 and 16 and the smaller
    // is expected, with the table named terminus_14; 100 px ends at 32. In the ink cases one of
    // two characters is cut: a height of 10 with the font's baseline of 10 leaves no row for the
    // tail of 'g', and a baseline of 7 costs 'A' its top.
    const struct
    {
        const char *name;
        QStringList arguments;
        QString firstLine; // of the table
        // All of standard error, in order; an empty list requires silence. Each line needs its two
        // prefixes, because the loop removes them at ": " to find the note in the table:
        // "tavrel-convert: --font Terminus: the width of 6 columns..." leaves "the width of 6
        // columns...". Later colons stay in the note.
        QStringList said;
    } cases[] = {
        {"NoStrikeOf15",
         {"--font", "Terminus", "--font-size", "15", "--chars", "65"},
         "// terminus_14: Terminus Medium 14 px, 1 glyphs, characters 65",
         {"tavrel-convert: --font Terminus: Terminus Medium has no glyphs of 15 px: drawn at its "
          "nearest size, 14 px"}},
        {"NoStrikeOf100",
         {"--font", "Terminus", "--font-size", "100", "--chars", "65"},
         "// terminus_32: Terminus Medium 32 px, 1 glyphs, characters 65",
         {"tavrel-convert: --font Terminus: Terminus Medium has no glyphs of 100 px: drawn at its "
          "nearest size, 32 px"}},
        {"AStrikeOf16",
         {"--font", "Terminus", "--font-size", "16", "--chars", "65"},
         "// terminus_16: Terminus Medium 16 px, 1 glyphs, characters 65",
         {}},
        {"OutlinesAtAnySize",
         {"--font", "DejaVu Sans", "--font-size", "15", "--chars", "65"},
         "// dejavu_sans_15: DejaVu Sans Book 15 px, 1 glyphs, characters 65",
         {}},
        {"AWidthThatCutsInk",
         {"--font", "Terminus", "--font-size", "16", "--chars", "65,124", "--fixed", "6"},
         "// terminus_16: Terminus Medium 16 px, 2 glyphs, characters 65,124",
         {"tavrel-convert: --font Terminus: the width of 6 columns cuts off ink of 65 'A'"}},
        {"AHeightThatCutsInk",
         {"--font", "Terminus", "--font-size", "12", "--chars", "65,103", "--glyph-height", "10"},
         "// terminus_12: Terminus Medium 12 px, 2 glyphs, characters 65,103",
         {"tavrel-convert: --font Terminus: the height of 10 rows (10 above the baseline) cuts "
          "off ink of 103 'g'"}},
        {"ABaselineThatCutsInk",
         {"--font", "Terminus", "--font-size", "12", "--chars", "65,103", "--baseline", "7"},
         "// terminus_12: Terminus Medium 12 px, 2 glyphs, characters 65,103",
         {"tavrel-convert: --font Terminus: the height of 12 rows (7 above the baseline) cuts "
          "off ink of 65 'A'"}},
        {"AWidthThatHoldsTheInk",
         {"--font", "Terminus", "--font-size", "16", "--chars", "65,124", "--fixed", "8"},
         "// terminus_16: Terminus Medium 16 px, 2 glyphs, characters 65,124",
         {}},
    };
    for (const auto &c : cases) {
        const CliRun r = runCli(c.arguments);
        // A size replaced by another or ink cut off is a note and not an error, so the status
        // stays 0.
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.describe();
        EXPECT_EQ(r.text().section(u'\n', 0, 0), c.firstLine) << c.name;
        EXPECT_EQ(r.errLines(), c.said) << c.name;
        // The header says it too, for whoever reads the table later.
        for (const QString &line : c.said)
            EXPECT_TRUE(r.text().contains(QStringLiteral("// Note: ") +
                                          line.section(QStringLiteral(": "), 2)))
                << c.name;
    }
}

// The variables that scale the screen or set its DPI change neither the glyphs nor the
// text, for an installed font and for a font file alike.
TEST(FontTableCommandLine, TheBytesAreTheSameInAnyEnvironment)
{
    const QStringList family = {"--font", "DejaVu Sans", "--font-size", "12", "--chars", "65-70"};
    const QStringList file = {"--font",      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "--font-size", "12",
                              "--chars",     "65-70"};
    // The reference runs have the test's own environment with nothing added. Family and file each
    // have their own reference and are not compared with one another.
    const CliRun plainFamily = runCliWith({}, family);
    const CliRun plainFile = runCliWith({}, file);
    // Had a reference run failed with no output, later runs failing the same way would match it,
    // so the test stops here instead.
    ASSERT_EQ(plainFamily.exitCode, 0) << plainFamily.describe();
    ASSERT_EQ(plainFile.exitCode, 0) << plainFile.describe();
    for (const QString &variable :
         QStringList{"QT_FONT_DPI=200", "QT_SCALE_FACTOR=3", "QT_USE_PHYSICAL_DPI=1",
                     "QT_SCREEN_SCALE_FACTORS=2.5", "QT_ENABLE_HIGHDPI_SCALING=1"}) {
        // The variables are tried one at a time, so a failure names the one responsible. The raw
        // bytes are compared, not decoded text.
        EXPECT_EQ(runCliWith({variable}, family).out, plainFamily.out) << variable.toStdString();
        EXPECT_EQ(runCliWith({variable}, file).out, plainFile.out) << variable.toStdString();
    }
}

} // namespace
