// tavrel-convert --font run as a program: its table is the Font Table window's, byte for
// byte, and a font or range it cannot use ends it with the status and the name.
#include "app/fonttable/fonttablewindow.h"
#include "clirun.h"
#include "qtprint.h"
#include "scriptedhost.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kTerminusDir = QStringLiteral("/usr/share/fonts/opentype/terminus/");

// One table made both ways: the command line's arguments, and what a person sets in the
// window for the same table.
struct Agreement
{
    const char *name;
    QStringList arguments;
    QString family; // answered in the font dialog; empty: fontFile from the file dialog
    QString style;
    QString fontFile;
    int pixels;
    QString ranges; // empty: charactersOf
    QString charactersOf;
    int fixedWidth; // -1: proportional; 0: the widest
    int glyphHeight;
    int baseline;
    int matrix; // 0 vertical, 1 horizontal
    int preset; // index of the presets: c, asm, basic, hex
    int perLine;
    QString tableName;
};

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

void PrintTo(const Agreement &a, std::ostream *os)
{
    *os << a.name;
}

std::string agreementName(const ::testing::TestParamInfo<Agreement> &a)
{
    return a.param.name;
}

class FontTableAgreement : public ::testing::TestWithParam<Agreement>
{
};

// What the window's text is after a person has set it up as the case says.
QString windowText(const Agreement &a)
{
    ScriptedHost host;
    FontTableWindow window(host);
    window.useMatrix(false);
    window.show();
    if (a.fontFile.isEmpty()) {
        QFont font(a.family);
        if (!a.style.isEmpty())
            font.setStyleName(a.style);
        font.setPixelSize(a.pixels);
        host.fontAnswers.enqueue(font);
        window.findChild<QPushButton *>(QStringLiteral("cmdChooseFont"))->click();
    } else {
        host.openAnswers.enqueue({a.fontFile, 0});
        window.findChild<QPushButton *>(QStringLiteral("cmdFontFile"))->click();
        window.findChild<QSpinBox *>(QStringLiteral("spnFontSize"))->setValue(a.pixels);
    }
    const auto line = [&](const char *name, const QString &text) {
        auto *box = window.findChild<QLineEdit *>(QLatin1String(name));
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    if (a.ranges.isEmpty()) {
        window.findChild<QRadioButton *>(QStringLiteral("optCharText"))->click();
        line("txtCharText", a.charactersOf);
    } else {
        line("txtCharRanges", a.ranges);
    }
    if (a.fixedWidth < 0)
        window.findChild<QRadioButton *>(QStringLiteral("optProportional"))->click();
    else
        window.findChild<QSpinBox *>(QStringLiteral("spnFixedWidth"))->setValue(a.fixedWidth);
    window.findChild<QSpinBox *>(QStringLiteral("spnGlyphHeight"))->setValue(a.glyphHeight);
    window.findChild<QSpinBox *>(QStringLiteral("spnBaseline"))->setValue(a.baseline);
    window.findChild<QComboBox *>(QStringLiteral("cboFontMatrix"))->setCurrentIndex(a.matrix);
    window.findChild<QComboBox *>(QStringLiteral("cboFontPreset"))->setCurrentIndex(a.preset);
    window.findChild<QSpinBox *>(QStringLiteral("spnFontPerLine"))->setValue(a.perLine);
    line("txtTableName", a.tableName);
    return window.table().text;
}

TEST_P(FontTableAgreement, TheCommandLinesTableIsTheWindows)
{
    const Agreement &a = GetParam();
    const QString shown = windowText(a);
    ASSERT_FALSE(shown.isEmpty());

    const CliRun toStandardOutput = runCli(a.arguments);
    ASSERT_EQ(toStandardOutput.exitCode, 0) << toStandardOutput.describe();
    EXPECT_TRUE(toStandardOutput.err.isEmpty()) << toStandardOutput.describe();
    EXPECT_EQ(toStandardOutput.text(), shown);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("font.h"));
    const CliRun toFile = runCli(a.arguments + QStringList{"-o", file});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.describe();
    EXPECT_TRUE(toFile.out.isEmpty());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), shown);
}

INSTANTIATE_TEST_SUITE_P(Terminus, FontTableAgreement, ::testing::ValuesIn(kAgreements),
                         agreementName);

struct Refusal
{
    const char *name;
    QStringList arguments;
    int exitCode;
    QString firstLine;
};

TEST(FontTableCommandLine, FontsAndRangesItCannotUseAreNamed)
{
    const QStringList terminus = {"--font", "Terminus", "--font-size", "12"};
    const Refusal cases[] = {
        {"NoSuchFamily",
         {"--font", "No Such Family", "--font-size", "12", "--chars", "65"},
         1,
         "tavrel-convert: --font No Such Family: no font named 'No Such Family' is installed"},
        {"NoSuchFile",
         {"--font", "fonts/missing.ttf", "--font-size", "12", "--chars", "65"},
         1,
         "tavrel-convert: --font fonts/missing.ttf: the font file missing.ttf does not exist"},
        {"NotAFont",
         {"--font", QStringLiteral(TAVREL_CONVERT), "--font-size", "12", "--chars", "65"},
         1,
         "tavrel-convert: --font " + QStringLiteral(TAVREL_CONVERT) +
             ": cannot read the font file tavrel-convert: not a font the toolkit reads"},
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
         terminus + QStringList{"--chars", "65", "--glyph-height", "8", "--baseline", "9"}, 1,
         "tavrel-convert: --font Terminus: the baseline 9 lies below the glyph height 8"},
        {"APicture", terminus + QStringList{"--chars", "65", "logo.png"}, 2,
         "tavrel-convert: --font: makes a font table and takes no picture"},
        {"PictureOptions", terminus + QStringList{"--chars", "65", "-s", "128x64", "--pic"}, 2,
         "tavrel-convert: --size and --pic have no effect with --font"},
        {"FontOptionsWithoutFont",
         {"--chars", "65", "--fixed", "logo.png"},
         2,
         "tavrel-convert: --chars and --fixed have no effect without --font"},
    };
    for (const Refusal &c : cases) {
        const CliRun r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.describe();
        EXPECT_EQ(r.errLines().value(0), c.firstLine) << c.name;
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
    }
}

} // namespace
