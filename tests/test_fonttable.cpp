/*
 * Checks that the font tables written as C, assembler, Basic or hex text hold exactly the pixels
 * of the font. Expected glyphs are drawn by hand as rows of '#' and '.', and artOf brings a QImage
 * into the same form so that both compare as string lists. The parameterised tests turn a row of
 * kTables into options, make the table and decode its text again, once with the layout known from
 * the row and once with what the C header says. The other tests cover character ranges, font
 * loading, decoder errors, warnings about cut ink and reversed bits. They need the Terminus and
 * DejaVu fonts installed, and one of them starts the test program again as a child process.
 */
#include "canvas/bitmapfile.h"
#include "convert/fonttable.h"
#include "convert/fonttabledecode.h"
#include "qtprint.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace convert;
using namespace fonts;

namespace {

// Terminus as OpenType bitmaps (Debian's fonts-terminus-otb): strikes of 12, 14, 16 ...
// pixels, so every glyph below is the font's own bitmap, pixel for pixel.
const QString kTerminus = QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-normal.otb");

// Terminus 12 px: 6 x 12 cells, 10 rows above the baseline.
const QStringList kA12 = {"......", "......", ".###..", "#...#.", "#...#.", "#...#.",
                          "#####.", "#...#.", "#...#.", "#...#.", "......", "......"};
// Rows 10 and 11 are the descender, below the 10 rows above the baseline. The tests that cut rows
// off at the bottom depend on it.
const QStringList kG12 = {"......", "......", "......", "......", ".####.", "#...#.",
                          "#...#.", "#...#.", "#...#.", ".####.", "....#.", ".###.."};
// All ink is in column 2, so a proportional table keeps just columns 2 and 3: the stem and one
// blank column after it.
const QStringList kBar12 = {"......", "......", "..#...", "..#...", "..#...", "..#...",
                            "..#...", "..#...", "..#...", "..#...", "......", "......"};
// The replacement glyph, drawn for a character the font lacks.
const QStringList kBox12 = {"......", ".#####", ".#...#", ".#...#", ".#...#", ".#...#",
                            ".#...#", ".#...#", ".#...#", ".#####", "......", "......"};
// Terminus 16 px: 8 x 16, two pages.
const QStringList kA16 = {"........", "........", "..####..", ".#....#.", ".#....#.", ".#....#.",
                          ".#....#.", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.",
                          "........", "........", "........", "........"};

// Columns [from, from + width) of a drawn glyph; columns beyond it are blank.
QStringList columns(const QStringList &art, int from, int width)
{
    // Each row gets `width` dots appended before the cut, which is enough as long as `from` is not
    // beyond the row's end: columns(kA16, 0, 10) gives the 8 drawn columns and 2 blank ones.
    QStringList out;
    for (const QString &row : art)
        out << (row + QString(width, u'.')).mid(from, width);
    return out;
}

// Rows from `from` on, filled up with blank ones at the bottom: rows(kA12, 3, 12) takes the 9 rows
// left and adds 3. The blank rows copy the width of the first row, so `art` must not be empty.
QStringList rows(const QStringList &art, int from, int count)
{
    QStringList out = art.mid(from, count);
    while (out.size() < count)
        out << QString(art.first().size(), u'.');
    return out;
}

// Only pure opaque black counts as ink. A grey pixel reads as blank, so an anti-aliased glyph
// would not match its drawing.
QStringList artOf(const QImage &picture)
{
    QStringList out;
    for (int y = 0; y < picture.height(); ++y) {
        QString row;
        for (int x = 0; x < picture.width(); ++x)
            row += picture.pixel(x, y) == 0xFF000000u ? u'#' : u'.';
        out << row;
    }
    return out;
}

// The ASSERT macros work only in functions returning void, so a failed load is recorded with
// EXPECT and a default TableFont is returned to the caller.
TableFont terminus(int pixels)
{
    EXPECT_TRUE(QFile::exists(kTerminus)) << "scripts/deps.sh installs fonts-terminus-otb";
    const common::Result<TableFont> font = fontNamed(kTerminus, pixels);
    EXPECT_TRUE(font.ok()) << font.error().toStdString();
    return font.ok() ? font.value() : TableFont{};
}

// One choice of table options with the glyphs it must give. `codes` and `glyphs` run in parallel,
// and each picture's first row also tells the tests that glyph's width.
struct TableCase
{
    const char *name;
    int pixels;
    const char *characters;
    bool proportional;
    // 0 keeps the font's own cell, 6 columns at 12 px. A larger width adds blank columns at the
    // right, a smaller one cuts there.
    int fixedWidth;
    // 0 takes the height from the font, 12 rows at 12 px.
    int height;
    // Rows above the baseline; -1 takes the font's own, 10 at 12 px.
    int baseline;
    bool horizontal;
    SourcePreset preset;
    // Bytes on one line of the text, 0 for a whole glyph on its line. With 5, the 16 bytes of the
    // two-page 'A' need several lines, which the decoder has to join again.
    int perLine;
    // In ascending order, whatever order `characters` has: "124,65" gives 65, 124.
    QList<char32_t> codes;
    QList<QStringList> glyphs; // what the LCD shows, drawn by hand from the font
};

// Proportional glyphs are expected from their first inked column to one blank column past the
// last: the replacement box has ink in columns 1 to 5, so columns 1 to 6 are kept. A given
// baseline moves the cut: 8 rows above it instead of the font's 10 start the glyph at row 10 - 8 =
// 2.
const TableCase kTables[] = {
    {"FixedVerticalC",
     12,
     "65,103",
     false,
     0,
     0,
     -1,
     false,
     SourcePreset::C,
     0,
     {65, 103},
     {kA12, kG12}},
    {"FixedHorizontalAsm",
     12,
     "65,103",
     false,
     0,
     0,
     -1,
     true,
     SourcePreset::Asm,
     0,
     {65, 103},
     {kA12, kG12}},
    {"ProportionalVerticalC",
     12,
     "65,124",
     true,
     0,
     0,
     -1,
     false,
     SourcePreset::C,
     0,
     {65, 124},
     {kA12, columns(kBar12, 2, 2)}},
    {"ProportionalHorizontalBasic",
     12,
     "124,65",
     true,
     0,
     0,
     -1,
     true,
     SourcePreset::Basic,
     0,
     {65, 124},
     {kA12, columns(kBar12, 2, 2)}},
    {"RangeWithGapsHex",
     12,
     "65, 103-103 ,0x7C",
     false,
     0,
     0,
     -1,
     false,
     SourcePreset::Hex,
     0,
     {65, 103, 124},
     {kA12, kG12, kBar12}},
    {"SixteenPixelsTwoPagesBrokenLines",
     16,
     "65",
     false,
     0,
     0,
     -1,
     false,
     SourcePreset::C,
     5,
     {65},
     {kA16}},
    {"GivenWidthHorizontalBrokenLines",
     16,
     "65",
     false,
     10,
     0,
     -1,
     true,
     SourcePreset::Asm,
     3,
     {65},
     {columns(kA16, 0, 10)}},
    // One page: the letters' 8 rows above the baseline, the descender cut off.
    {"GivenHeightAndBaseline",
     12,
     "65,103",
     false,
     5,
     8,
     8,
     false,
     SourcePreset::C,
     0,
     {65, 103},
     {rows(columns(kA12, 0, 5), 2, 8), rows(columns(kG12, 0, 5), 2, 8)}},
    {"MissingCharacterFixed",
     12,
     "65,0x4E00",
     false,
     0,
     0,
     -1,
     false,
     SourcePreset::C,
     0,
     {65, 0x4E00},
     {kA12, kBox12}},
    {"MissingCharacterProportional",
     12,
     "0x4E00",
     true,
     0,
     0,
     -1,
     true,
     SourcePreset::Asm,
     0,
     {0x4E00},
     {columns(kBox12, 1, 6)}},
};

// GoogleTest finds this overload through the argument's type and prints the case's name; without
// it a failure would show the bytes of the struct.
void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

FontTableOptions optionsOf(const TableCase &c)
{
    FontTableOptions o;
    const common::Result<QList<char32_t>> codes =
        parseCharacterRanges(QString::fromUtf8(c.characters));
    EXPECT_TRUE(codes.ok()) << codes.error().toStdString();
    // After a failed parse the list stays empty, which makeFontTable refuses with "no characters
    // given", so the case still ends in a failure.
    o.characters = codes.ok() ? codes.value() : QList<char32_t>();
    o.proportional = c.proportional;
    o.fixedWidth = c.fixedWidth;
    o.glyphHeight = c.height;
    o.baseline = c.baseline;
    o.horizontal = c.horizontal;
    o.preset = c.preset;
    o.perLine = c.perLine;
    return o;
}

// Holds no state of its own; it only lets both parameterised tests below run over the rows of
// kTables.
class FontTableCases : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(FontTableCases, GlyphsAreTheFontsBitmapsAndTheTextReadsBackToThem)
{
    const TableCase &c = GetParam();
    const FontTableOptions options = optionsOf(c);
    const FontTable table = makeFontTable(terminus(c.pixels), options);
    ASSERT_TRUE(table.status.ok()) << table.status.error().toStdString();
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(table.glyphs.glyphs.size(), c.glyphs.size());
    // The widths are filled in from the hand-drawn glyphs and not from the table, so a wrong width
    // in the table cannot hide by being used for decoding as well.
    FontTableLayout layout{c.preset, c.horizontal, table.glyphs.height, {}};
    for (qsizetype i = 0; i < c.glyphs.size(); ++i) {
        const Glyph &g = table.glyphs.glyphs[i];
        EXPECT_EQ(g.code, c.codes[i]) << "glyph " << i;
        EXPECT_EQ(artOf(g.picture), c.glyphs[i]) << "glyph " << i;
        layout.widths << int(c.glyphs[i].first().size());
    }

    const DecodedFontTable decoded = decodeFontTable(table.text, layout);
    ASSERT_TRUE(decoded.ok()) << decoded.status.error().toStdString() << "\n"
                              << table.text.toStdString();
    ASSERT_EQ(decoded.glyphs.size(), c.glyphs.size());
    // Only the C and assembler texts carry a comment with the character behind each glyph. From
    // Basic and hex text the decoder can tell no code, and reports 0 and nothing missing.
    const bool commented = c.preset == SourcePreset::C || c.preset == SourcePreset::Asm;
    for (qsizetype i = 0; i < c.glyphs.size(); ++i) {
        EXPECT_EQ(artOf(decoded.glyphs[i].picture), c.glyphs[i]) << "decoded glyph " << i;
        EXPECT_EQ(decoded.glyphs[i].code, commented ? c.codes[i] : 0u) << "comment of glyph " << i;
        EXPECT_EQ(decoded.glyphs[i].missing, commented && c.codes[i] == 0x4E00) << "glyph " << i;
    }

    // Every glyph starts a line; only the header, the C array's frame and the bytes
    // per line add lines.
    if (c.preset == SourcePreset::Hex) {
        // Hex has no header, and its one case sets no bytes per line, so three glyphs make exactly
        // three line ends.
        EXPECT_EQ(table.text.count(u'\n'), c.glyphs.size());
    }
    // 0x4E00, decimal 19968, is the one character in the cases that Terminus lacks. The note about
    // it stands in the header, which hex text does not have.
    const bool missing = c.codes.contains(0x4E00);
    EXPECT_EQ(table.text.contains(QLatin1String("Not in the font, drawn as its replacement glyph: "
                                                "19968 U+4E00")),
              missing && c.preset != SourcePreset::Hex);
}

TEST_P(FontTableCases, TheCHeaderGivesTheTableItsNameRangesWidthsAndOffsets)
{
    // A copy with the preset changed to C, so the rows written for assembler, Basic and hex test
    // the header too.
    TableCase c = GetParam();
    c.preset = SourcePreset::C;
    const FontTable table = makeFontTable(terminus(c.pixels), optionsOf(c));
    const FontTableHeader h = readFontTableHeader(table.text);
    ASSERT_TRUE(h.status.ok()) << h.status.error().toStdString() << "\n"
                               << table.text.toStdString();
    // With no table name given, the name is made from the family and the pixel size.
    EXPECT_EQ(h.name, QStringLiteral("terminus_%1").arg(c.pixels));
    EXPECT_EQ(h.first, int(c.codes.first()));
    EXPECT_EQ(h.last, int(c.codes.last()));
    EXPECT_EQ(h.count, c.codes.size());
    EXPECT_EQ(h.height, c.glyphs.first().size());

    QList<int> widths;
    QList<int> offsets;
    int offset = 0;
    for (const QStringList &g : c.glyphs) {
        const int w = int(g.first().size());
        widths << w;
        offsets << offset;
        // Horizontal bytes pad each row to whole bytes; vertical ones take a byte per column for
        // each page of 8 rows. The 6 x 12 'A' has 1 * 12 = 12 bytes one way and 6 * 2 = 12 the
        // other, so a glyph after it starts at offset 12. At 10 x 16, horizontal bytes come to 2 *
        // 16 = 32.
        offset += c.horizontal ? (w + 7) / 8 * int(g.size()) : w * ((int(g.size()) + 7) / 8);
    }
    // A proportional table has no common width, so the header reads back as 0 and the arrays of
    // widths and offsets take its place. A fixed table has the one width and no width array.
    if (c.proportional) {
        EXPECT_EQ(h.width, 0);
        EXPECT_EQ(h.widths, widths);
        EXPECT_EQ(h.offsets, offsets);
    } else {
        EXPECT_EQ(h.width, widths.first());
        EXPECT_TRUE(h.widths.isEmpty());
    }
    // The ranges come only with gaps: first, last, index of its first glyph.
    QList<int> ranges;
    // A code that follows its predecessor directly only moves the end of the current triple, the
    // second entry from the back. Any other code opens a new triple: 65, 103, 124 gives 65,65,0,
    // 103,103,1, 124,124,2.
    for (qsizetype i = 0; i < c.codes.size(); ++i) {
        if (i > 0 && c.codes[i] == c.codes[i - 1] + 1)
            ranges[ranges.size() - 2] = int(c.codes[i]);
        else
            ranges << int(c.codes[i]) << int(c.codes[i]) << int(i);
    }
    // Up to three numbers are a single range, which the first and last code in the header describe
    // already, so no range array is expected.
    EXPECT_EQ(h.ranges, ranges.size() > 3 ? ranges : QList<int>());

    // Read by the header alone, the text gives the same glyphs.
    const FontTableLayout layout{SourcePreset::C, c.horizontal, h.height,
                                 h.widths.isEmpty() ? QList<int>(h.count, h.width) : h.widths};
    // A fixed table's single width was repeated above for each glyph, since the decoder takes one
    // width per glyph.
    const DecodedFontTable decoded = decodeFontTable(table.text, layout);
    ASSERT_TRUE(decoded.ok()) << decoded.status.error().toStdString();
    for (qsizetype i = 0; i < c.glyphs.size(); ++i)
        EXPECT_EQ(artOf(decoded.glyphs[i].picture), c.glyphs[i]) << "glyph " << i;
}

// GoogleTest appends this to the test's name, so the names in kTables must be unique and consist
// of ASCII letters, digits or underscores.
std::string caseName(const ::testing::TestParamInfo<TableCase> &c)
{
    return c.param.name;
}

// Runs both TEST_P bodies once for each row, under names that end in the case's name, such as
// FixedVerticalC.
INSTANTIATE_TEST_SUITE_P(Terminus, FontTableCases, ::testing::ValuesIn(kTables), caseName);

// The bytes of 'A' worked out by hand from its picture, in both matrices.
TEST(FontTable, BytesOfAKnownGlyphInBothMatrices)
{
    FontTableOptions o;
    o.characters = {65};
    // Bit 0 is the top row of a page. Column 1 of the 'A' has ink in rows 2 and 6, which gives
    // 0x04 + 0x40 = 0x44 in page 0 and nothing in page 1.
    const TableFont font = terminus(12);
    // Vertical: column 0 has rows 3..9 black (0xf8 in page 0, 0x03 in page 1).
    EXPECT_TRUE(makeFontTable(font, o).text.contains(
        QLatin1String("\n    0xf8, 0x44, 0x44, 0x44, 0xf8, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, "
                      "0x00 // 65 'A'\n};\n")));
    // Horizontal: row by row, the left column the MSB.
    o.horizontal = true;
    // Row 2, ".###..", is 01110000 in binary and so 70 in hex; the side stems "#...#." give 88 and
    // the bar "#####." gives f8. The two columns missing to a full byte are zeros at the right.
    o.preset = SourcePreset::Basic;
    EXPECT_TRUE(makeFontTable(font, o).text.endsWith(
        QLatin1String("\nrem glyphs\ndata &h00,&h00,&h70,&h88,&h88,&h88,&hf8,&h88,&h88,&h88,"
                      "&h00,&h00\n")));
    o.preset = SourcePreset::Hex;
    // Compared as a whole, since hex text is nothing but the digits: 12 bytes make 24 digits and a
    // line end, with no prefix, separator or comment.
    EXPECT_EQ(makeFontTable(font, o).text, QStringLiteral("000070888888f88888880000\n"));
}

// The horizontal bytes are the rows Load stores for the same picture with "Load
// inverted" ticked, through the same conversion.
TEST(FontTable, HorizontalBytesAreTheRowsLoadStores)
{
    FontTableOptions o;
    o.characters = {65, 103};
    o.horizontal = true;
    o.preset = SourcePreset::Asm;
    const FontTable table = makeFontTable(terminus(16), o);
    ASSERT_TRUE(table.status.ok());
    // Prefix, delimiter and line start come from the same preset the table uses, so the two texts
    // can differ only in their bytes.
    const SourceForm form = presetForm(SourcePreset::Asm);
    for (const Glyph &g : table.glyphs.glyphs) {
        // One inner list with a single empty cell for each pixel row, which storePixelRows then
        // fills from the picture.
        QList<QStringList> pixelRows(g.picture.height(), QStringList(1));
        canvas::storePixelRows(pixelRows, canvas::rowsOfPicture(g.picture, 8, 16, true));
        const ConvertResult bytes = horizontalBytes(pixelRows, 8, 16, form.texts);
        const QString line = finishOutput(
            bytes.body, {form.texts.format, form.texts.delimiter, form.lineStart, QString()});
        // The leading line end and the trailing comment tie the match to a full line of the right
        // glyph; the bytes alone could also turn up inside another line.
        EXPECT_TRUE(
            table.text.contains(u'\n' + line + QStringLiteral(" ; ") + characterName(g.code)))
            << line.toStdString();
    }
}

TEST(FontTable, ProportionalSpaceKeepsTheAdvanceAndTheSampleSetsGlyphsSideBySide)
{
    FontTableOptions o;
    o.characters = {32, 65, 124};
    o.proportional = true;
    const FontTable table = makeFontTable(terminus(12), o);
    ASSERT_TRUE(table.status.ok());
    // A space has no ink to measure, so its width is the font's advance. Column 5 of the 'A' is
    // blank and the columns after it are padding, which makes the expected picture six blank
    // columns.
    EXPECT_EQ(artOf(table.glyphs.glyphs[0].picture), columns(kA12, 5, 6)); // six blank columns

    // The glyphs follow each other with no gap added: 6 + 2 + 6 + 6 = 20 columns for "A|A ". The
    // 'Z' is not in the table, so it adds no column and is reported instead.
    const SampleLine sample = sampleLine(table.glyphs, QStringLiteral("A|A Z"));
    QStringList want;
    for (qsizetype y = 0; y < kA12.size(); ++y)
        want << kA12[y] + kBar12[y].mid(2, 2) + kA12[y] + QString(6, u'.');
    EXPECT_EQ(artOf(sample.picture), want);
    EXPECT_EQ(sample.notInTable, QList<char32_t>{U'Z'});
}

TEST(FontTable, TableNameIsACIdentifierOfTheChoice)
{
    FontTableOptions o;
    o.characters = {65};
    // The space cannot stand in a C name and becomes an underscore; the array keeps lower case and
    // the macros use upper case.
    o.tableName = QStringLiteral("small font");
    const QString text = makeFontTable(terminus(12), o).text;
    EXPECT_TRUE(text.contains(QLatin1String("\n#define SMALL_FONT_HEIGHT 12\n")));
    EXPECT_TRUE(text.contains(QLatin1String("\nstatic const unsigned char small_font[] = {\n")));
}

TEST(FontTable, GlyphsTooLargeForATableAreRefused)
{
    FontTableOptions o;
    o.characters = {65};
    o.glyphHeight = 12;
    o.baseline = 13;
    EXPECT_EQ(makeFontTable(terminus(12), o).status.error(),
              QStringLiteral("the baseline 13 lies below the glyph height 12"));
    // Each bad option is put back before the next one is set, so every message comes from a single
    // cause.
    o.baseline = -1;
    o.fixedWidth = kMaxGlyphWidth + 1;
    EXPECT_EQ(makeFontTable(terminus(12), o).status.error(),
              QStringLiteral("the glyph of 65 'A' is 257 columns wide; a table takes 256 at most"));
    o.fixedWidth = 0;
    o.characters.clear();
    EXPECT_EQ(makeFontTable(terminus(12), o).status.error(), QStringLiteral("no characters given"));
}

// An entry with no error and no codes is checked only for being accepted; "32-126" is one, and the
// size of its result is checked after the loop.
struct RangeCase
{
    const char *text;
    QList<char32_t> codes;
    const char *error;
};

TEST(CharacterRanges, ReadAsTheyAreWritten)
{
    // The range 0xD7FF-0xE000 starts and ends outside the surrogates but spans them, so testing
    // its two ends alone would miss it. 0x10000-0x20000 has 65537 codes, one more than allowed.
    const RangeCase cases[] = {
        {"32-126", {}, ""},
        {"65", {65}, ""},
        {"0x41-0x43, 65 ,176,0x20AC", {65, 66, 67, 176, 0x20AC}, ""},
        {"70,66-67,66", {66, 67, 70}, ""},
        {"0x1F600", {0x1F600}, ""},
        {"", {}, "no characters given"},
        {"abc", {}, "'abc' is not a character code or a range of them"},
        {"65-", {}, "'65-' is not a character code or a range of them"},
        {"65,,66", {}, "'' is not a character code or a range of them"},
        {"-5", {}, "'-5' is not a character code or a range of them"},
        {"126-32", {}, "the range '126-32' ends before it starts"},
        {"0x110000", {}, "'0x110000' is not a character code or a range of them"},
        {"0xD7FF-0xE000",
         {},
         "'0xD7FF-0xE000' holds surrogate codes (U+D800 to U+DFFF), which "
         "are no characters"},
        {"0x10000-0x20000", {}, "more than 65536 characters"},
    };
    for (const RangeCase &c : cases) {
        const common::Result<QList<char32_t>> r = parseCharacterRanges(QString::fromUtf8(c.text));
        // Checked for accepted texts too: a result that is ok has an empty error.
        EXPECT_EQ(r.error(), QString::fromUtf8(c.error)) << c.text;
        if (r.ok() && !c.codes.isEmpty()) {
            EXPECT_EQ(r.value(), c.codes) << c.text;
        }
    }
    const common::Result<QList<char32_t>> printable =
        parseCharacterRanges(QStringLiteral("32-126"));
    ASSERT_TRUE(printable.ok());
    // Both ends belong to a range: 126 - 32 + 1 = 95.
    EXPECT_EQ(printable.value().size(), 95);
    // The way back sorts the codes, joins neighbours to ranges and writes decimal numbers, so
    // 0x20AC comes out as 8364.
    EXPECT_EQ(rangeText(parseCharacterRanges("176,32-126,0x20AC").value()),
              QStringLiteral("32-126,176,8364"));
}

TEST(CharacterRanges, CharactersOfATextAreSortedWithoutRepeatsOrControls)
{
    // The line end and the tab are dropped but the space, 32, is kept; 'l' occurs three times and
    // 'o' twice, and each is listed once.
    EXPECT_EQ(charactersOfText(QStringLiteral("Hello,\n\tworld \u20AC")),
              (QList<char32_t>{32, 44, 72, 100, 101, 108, 111, 114, 119, 0x20AC}));
}

TEST(FontLoad, FontsByFamilyStyleAndFile)
{
    const common::Result<TableFont> family = fontNamed(QStringLiteral("Terminus"), 16);
    ASSERT_TRUE(family.ok()) << family.error().toStdString();
    // The database lists the family at its first strike only; the raw font still takes
    // the 16-pixel strike.
    FontTableOptions o;
    o.characters = {65};
    EXPECT_EQ(artOf(makeFontTable(family.value(), o).glyphs.glyphs.first().picture), kA16);

    const QStringList boldA16 = {"........", "........", ".#####..", "##...##.",
                                 "##...##.", "##...##.", "##...##.", "#######.",
                                 "##...##.", "##...##.", "##...##.", "##...##.",
                                 "........", "........", "........", "........"};
    // The part after the colon picks a style of the family.
    const common::Result<TableFont> bold = fontNamed(QStringLiteral("Terminus:Bold"), 16);
    ASSERT_TRUE(bold.ok()) << bold.error().toStdString();
    EXPECT_EQ(bold.value().description(), QStringLiteral("Terminus Bold 16 px"));
    EXPECT_EQ(artOf(makeFontTable(bold.value(), o).glyphs.glyphs.first().picture), boldA16);
}

TEST(FontLoad, FontsThatCannotBeHadAreNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString junk = dir.filePath(QStringLiteral("junk.ttf"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font at all");
    // Closing writes out what QFile still buffers; before that the loader could find an empty
    // file.
    file.close();
    const struct
    {
        QString name;
        int pixels;
        QString error;
    } cases[] = {
        {QStringLiteral("No Such Family Anywhere"), 12,
         QStringLiteral("no font named 'No Such Family Anywhere' is installed")},
        {QStringLiteral("Terminus:Wide"), 12,
         QStringLiteral("the font 'Terminus' has no style 'Wide' (it has Bold, BoldOblique, "
                        "Medium, MediumOblique)")},
        {junk, 12, QStringLiteral("not a font the toolkit reads")},
        {dir.filePath(QStringLiteral("missing.otf")), 12,
         QStringLiteral("the font file does not exist")},
        {dir.path() + QStringLiteral("/"), 12,
         QStringLiteral("not a font file but a folder or device")},
        {kTerminus, 0, QStringLiteral("the font size 0 px lies outside 1 to 255")},
    };
    for (const auto &c : cases) {
        const common::Result<TableFont> font = fontNamed(c.name, c.pixels);
        // Every expected error has text, so a font that loads after all fails here with its empty
        // error.
        EXPECT_EQ(font.error(), c.error) << c.name.toStdString();
    }
}

struct BrokenTable
{
    const char *name;
    const char *text;
    const char *error;
};

TEST(FontTableDecode, FaultsNameTheirLine)
{
    // Two glyphs of 6 x 12 in vertical bytes: 12 bytes each, in assembler.
    const QString header = QStringLiteral("; a table\n; glyphs\n");
    const QString good =
        QStringLiteral("db 0xf8,0x44,0x44,0x44,0xf8,0x00,0x03,0x00,0x00,0x00,0x03,0x00 ; 65 'A'\n");
    const BrokenTable cases[] = {
        {"BadDigit", "db 0xf8,0x4g,0x44,0x44,0xf8,0x00,0x03,0x00,0x00,0x00,0x03,0x00\n",
         "line 4: '4g' is not a byte of two hex digits"},
        {"NoPrefix", "db f8,0x44,0x44,0x44,0xf8,0x00,0x03,0x00,0x00,0x00,0x03,0x00\n",
         "line 4: 'f8' is not a byte in the form 0xNN"},
        {"ShortGlyph", "db 0xf8,0x44,0x44\n", "line 4: the glyph ends after 3 of its 12 bytes"},
        {"TwoGlyphsOnALine",
         "db 0xf8,0x44,0x44,0x44,0xf8,0x00,0x03,0x00,0x00,0x00,0x03,0x00,0x00\n",
         "line 4: 13 bytes where glyph 2 has 12"},
        {"FillerBitSet", "db 0xf8,0x44,0x44,0x44,0xf8,0x00,0x13,0x00,0x00,0x00,0x03,0x00\n",
         "line 4: a bit beyond the glyph's 6 x 12 pixels is set"},
        {"MissingGlyph", "", "the table ends after 1 of 2 glyphs"},
        {"ExtraGlyph", "db 0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00\ndb 0x00\n",
         "line 5: more than the 2 glyphs"},
    };
    const FontTableLayout layout{SourcePreset::Asm, false, 12, {6, 6}};
    // The same header with two good glyphs must decode, which shows that the errors below come
    // from the text added by each case.
    ASSERT_TRUE(decodeFontTable(header + good + good, layout).ok());
    for (const BrokenTable &c : cases) {
        const DecodedFontTable d =
            decodeFontTable(header + good + QString::fromUtf8(c.text), layout);
        EXPECT_EQ(d.status.error(), QString::fromUtf8(c.error)) << c.name;
    }
}

// Terminus as X11 PCF (Debian's xfonts-terminus) and as BDF made of it: each file is drawn
// by itself, never by the installed OpenType Terminus of other style names, and its
// glyphs are the OpenType strike's, pixel for pixel.
TEST(FontLoad, BitmapFontFilesAreDrawnByThemselves)
{
    const QString pcf = QStringLiteral("/usr/share/fonts/X11/misc/ter-u16n_unicode.pcf.gz");
    ASSERT_TRUE(QFile::exists(pcf)) << "scripts/deps.sh installs xfonts-terminus";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("ter-u16n.pcf.gz"));
    ASSERT_TRUE(QFile::copy(pcf, copy));
    const QString bdf = dir.filePath(QStringLiteral("ter-u16n.bdf"));
    QProcess convertToBdf;
    convertToBdf.start(QStringLiteral("pcf2bdf"), {QStringLiteral("-o"), bdf, copy});
    // This is also false when the program could not be started, hence the hint about installing
    // it.
    ASSERT_TRUE(convertToBdf.waitForFinished(30000)) << "scripts/deps.sh installs pcf2bdf";
    ASSERT_EQ(convertToBdf.exitCode(), 0);

    FontTableOptions o;
    o.characters = parseCharacterRanges(QStringLiteral("32-126,0x2500")).value();
    // The OpenType strike of the same size is the reference for both file formats.
    const GlyphSet expected = drawGlyphs(terminus(16), o);
    ASSERT_TRUE(expected.status.ok());
    for (const QString &file : {copy, bdf}) {
        SCOPED_TRACE(file.toStdString());
        const common::Result<TableFont> font = fontNamed(file, 16);
        ASSERT_TRUE(font.ok()) << font.error().toStdString();
        EXPECT_EQ(font.value().description(), QStringLiteral("Terminus Regular 16 px"));
        EXPECT_EQ(font.value().file, QFileInfo(file).absoluteFilePath());
        const GlyphSet drawn = drawGlyphs(font.value(), o);
        ASSERT_TRUE(drawn.status.ok()) << drawn.status.error().toStdString();
        ASSERT_EQ(drawn.glyphs.size(), expected.glyphs.size());
        // The codes start at 32, so index 33 is 65, the 'A'. This ties the comparison to a
        // hand-drawn glyph and not just to another drawing by the same code.
        EXPECT_EQ(artOf(drawn.glyphs[33].picture), kA16);
        for (qsizetype i = 0; i < drawn.glyphs.size(); ++i) {
            EXPECT_EQ(artOf(drawn.glyphs[i].picture), artOf(expected.glyphs[i].picture))
                << characterName(drawn.glyphs[i].code).toStdString();
            EXPECT_FALSE(drawn.glyphs[i].missing);
        }
        EXPECT_TRUE(drawn.warnings.isEmpty());
        // The file has one strike: any other size is drawn at it, and said.
        const common::Result<TableFont> at12 = fontNamed(file, 12);
        ASSERT_TRUE(at12.ok());
        EXPECT_EQ(at12.value().pixelSize, 16);
        EXPECT_EQ(at12.value().askedPixelSize, 12);
    }
}

// The table is named by the size its glyphs have, and says which size was asked for.
TEST(FontLoad, TheSizeDrawnIsTheSizeSaid)
{
    // Terminus has only fixed strikes: 15 lies between 14 and 16 and 13 between 12 and 14, and the
    // smaller one is taken both times, while 100 ends at 32. DejaVu Sans is an outline font and is
    // drawn at the size asked for; its height of 18 rows is more than its 15 px.
    const struct
    {
        QString font;
        int asked;
        int drawn;
        QString tableName;
        int height;
    } cases[] = {
        {kTerminus, 12, 12, "terminus_12", 12},  {kTerminus, 15, 14, "terminus_14", 14},
        {kTerminus, 13, 12, "terminus_12", 12},  {kTerminus, 100, 32, "terminus_32", 32},
        {"Terminus", 15, 14, "terminus_14", 14}, {"DejaVu Sans", 15, 15, "dejavu_sans_15", 18},
    };
    FontTableOptions o;
    o.characters = {65};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.font.toStdString() + " " + std::to_string(c.asked));
        const common::Result<TableFont> font = fontNamed(c.font, c.asked);
        ASSERT_TRUE(font.ok()) << font.error().toStdString();
        EXPECT_EQ(font.value().pixelSize, c.drawn);
        EXPECT_EQ(font.value().askedPixelSize, c.asked);
        const FontTable table = makeFontTable(font.value(), o);
        ASSERT_TRUE(table.status.ok());
        EXPECT_EQ(table.glyphs.tableName, c.tableName);
        EXPECT_EQ(table.glyphs.height, c.height);
        EXPECT_TRUE(table.glyphs.fontName.endsWith(QStringLiteral(" %1 px").arg(c.drawn)));
        // section() keeps the first two words of the font name, which leaves out the size at its
        // end. The note stays empty when the size asked for is the size drawn.
        const QString note =
            c.asked == c.drawn ? QString()
                               : QStringLiteral("%1 has no glyphs of %2 px: drawn at its "
                                                "nearest size, %3 px")
                                     .arg(table.glyphs.fontName.section(QStringLiteral(" "), 0, 1))
                                     .arg(c.asked)
                                     .arg(c.drawn);
        EXPECT_EQ(table.glyphs.warnings, note.isEmpty() ? QStringList() : QStringList{note});
        // With an empty note this looks for the bare "// Note: ", so a table drawn at the size
        // asked for must have no note at all.
        EXPECT_EQ(table.text.contains(QStringLiteral("// Note: ") + note), !note.isEmpty());
    }
}

// A given width narrower than some glyph's ink names the glyphs it cuts.
TEST(FontTable, AWidthThatCutsInkNamesTheGlyphs)
{
    // The 'A' and 'g' have ink up to column 4 and the '|' only in column 2. So a width of 4 cuts
    // the first two, 1 cuts all three, and 5 is the narrowest that loses nothing. Cut glyphs are
    // still made, with a warning instead of an error.
    const struct
    {
        int width;
        bool proportional;
        QStringList warnings;
        QStringList firstGlyph;
    } cases[] = {
        {4, false, {"the width of 4 columns cuts off ink of 65 'A', 103 'g'"}, columns(kA12, 0, 4)},
        {1,
         false,
         {"the width of 1 column cuts off ink of 65 'A', 103 'g', 124 '|'"},
         columns(kA12, 0, 1)},
        {5, false, {}, columns(kA12, 0, 5)},
        {0, false, {}, kA12},
        {0, true, {}, columns(kA12, 0, 6)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        FontTableOptions o;
        o.characters = {65, 103, 124};
        o.fixedWidth = c.width;
        o.proportional = c.proportional;
        const FontTable table = makeFontTable(terminus(12), o);
        ASSERT_TRUE(table.status.ok());
        EXPECT_EQ(table.glyphs.warnings, c.warnings);
        EXPECT_EQ(artOf(table.glyphs.glyphs.first().picture), c.firstGlyph);
        for (const QString &w : c.warnings)
            EXPECT_TRUE(table.text.contains(QStringLiteral("// Note: ") + w));
    }
}

// A glyph height or baseline that leaves ink outside the glyph names the glyphs it cuts.
TEST(FontTable, AHeightThatCutsInkNamesTheGlyphs)
{
    // The first row shown is the font's 10 rows above the baseline less the given ones. A baseline
    // of 7 starts at row 3 and loses the top of the 'A' in row 2, while the 'g' starts at row 4
    // and is whole. A baseline of 8 starts at row 2 and just fits. A baseline of 12 puts two blank
    // rows on top, and the height of 16 leaves two more below.
    const struct
    {
        int height;
        int baseline;
        QStringList warnings;
        QStringList a;
        QStringList g;
    } cases[] = {
        {10,
         -1,
         {"the height of 10 rows (10 above the baseline) cuts off ink of 103 'g'"},
         rows(kA12, 0, 10),
         rows(kG12, 0, 10)},
        {12,
         7,
         {"the height of 12 rows (7 above the baseline) cuts off ink of 65 'A'"},
         rows(kA12, 3, 12),
         rows(kG12, 3, 12)},
        {12, 8, {}, rows(kA12, 2, 12), rows(kG12, 2, 12)},
        {16,
         12,
         {},
         QStringList(2, "......") + kA12 + QStringList(2, "......"),
         QStringList(2, "......") + kG12 + QStringList(2, "......")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.baseline));
        FontTableOptions o;
        o.characters = {65, 103};
        o.glyphHeight = c.height;
        o.baseline = c.baseline;
        const FontTable table = makeFontTable(terminus(12), o);
        ASSERT_TRUE(table.status.ok());
        EXPECT_EQ(table.glyphs.warnings, c.warnings);
        EXPECT_EQ(artOf(table.glyphs.glyphs[0].picture), c.a);
        EXPECT_EQ(artOf(table.glyphs.glyphs[1].picture), c.g);
    }
}

// Whether a file holds a font: a copy of it does, another font, a non-font and a missing
// file do not.
TEST(FontLoad, AFileHoldingTheFontIsKnown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("copy.otb"));
    ASSERT_TRUE(QFile::copy(kTerminus, copy));
    const QString other = dir.filePath(QStringLiteral("bold.otb"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral("/usr/share/fonts/opentype/terminus/terminus-bold.otb"), other));
    const QString junk = dir.filePath(QStringLiteral("junk.h"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("// not a font");
    file.close();
    const common::Result<TableFont> family = fontNamed(QStringLiteral("Terminus"), 16);
    ASSERT_TRUE(family.ok());
    // A font loaded by its family name carries no path, so the checks with it cannot be met by
    // comparing file names.
    EXPECT_TRUE(family.value().file.isEmpty());
    EXPECT_TRUE(fileHoldsFont(copy, family.value()));
    // The size plays no part: the file holds the font at 14 px as well as at 16.
    EXPECT_TRUE(fileHoldsFont(kTerminus, terminus(14)));
    EXPECT_FALSE(fileHoldsFont(other, family.value()));
    EXPECT_FALSE(fileHoldsFont(junk, family.value()));
    EXPECT_FALSE(fileHoldsFont(dir.filePath(QStringLiteral("missing.otb")), family.value()));
    EXPECT_FALSE(fileHoldsFont(copy, fontNamed(QStringLiteral("DejaVu Sans"), 16).value()));
}

// The glyphs of an outline font do not follow the DPI or scale variables of the
// environment, so the window (which runs in the user's environment) makes the command
// line's bytes. The test program runs itself with each variable; with
// TAVREL_TABLE_TEXT set, this test writes its table there instead.
TEST(FontTableEnvironment, OutlineGlyphsDoNotFollowTheScreensScale)
{
    FontTableOptions o;
    o.characters = parseCharacterRanges(QStringLiteral("48-57,65-90,97-122")).value();
    // Two tables in one text, one font loaded by family and one by file, so that both ways of
    // loading are tested against the environment.
    const QString text =
        makeFontTable(fontNamed(QStringLiteral("DejaVu Sans"), 12).value(), o).text +
        makeFontTable(
            fontNamed(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 11)
                .value(),
            o)
            .text;
    // The branch taken in the child process. It has to return before the loop below, or each child
    // would start children of its own.
    if (const QString out = qEnvironmentVariable("TAVREL_TABLE_TEXT"); !out.isEmpty()) {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *variable : {"QT_FONT_DPI=200", "QT_SCALE_FACTOR=3", "QT_USE_PHYSICAL_DPI=1",
                                 "QT_SCREEN_SCALE_FACTORS=2.5"}) {
        SCOPED_TRACE(variable);
        const QString out = dir.filePath(QStringLiteral("table.txt"));
        // All rounds share one path, so without this a child that wrote nothing would be judged by
        // the table of the round before.
        QFile::remove(out);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString v = QString::fromLatin1(variable);
        // Splits at the first '=' into the variable's name and its value.
        environment.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        environment.insert(QStringLiteral("TAVREL_TABLE_TEXT"), out);
        QProcess self;
        self.setProcessEnvironment(environment);
        // Qt reads these variables while the application starts, so each setting needs a fresh
        // process. The filter keeps the child to this one test.
        self.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=FontTableEnvironment.*")});
        ASSERT_TRUE(self.waitForFinished(120000));
        // GoogleTest's exit code is not 0 when a check in the child failed, for example when it
        // could not open the output file.
        ASSERT_EQ(self.exitCode(), 0) << self.readAllStandardOutput().toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), text);
    }
}

} // namespace

TEST(FontTable, SwappedBitsAreEveryByteReversedAndReadBackToTheSameGlyphs)
{
    for (const bool horizontal : {true, false}) {
        FontTableOptions o;
        o.characters = {65, 103}; // "A" and "g", below the baseline too
        o.horizontal = horizontal;
        o.preset = SourcePreset::Hex;
        const FontTable plain = makeFontTable(terminus(12), o);
        o.swapBits = true;
        const FontTable swapped = makeFontTable(terminus(12), o);
        ASSERT_TRUE(plain.status.ok() && swapped.status.ok());
        // Without the line ends, every two characters are one byte, at the same position in both
        // texts.
        const QString a = QString(plain.text).remove(u'\n');
        const QString b = QString(swapped.text).remove(u'\n');
        ASSERT_EQ(a.size(), b.size());
        for (qsizetype i = 0; i + 1 < a.size(); i += 2) {
            const int v = a.mid(i, 2).toInt(nullptr, 16);
            int reversed = 0;
            // Bit n moves to bit 7 - n, so 0x70 becomes 0x0e and 0x88 becomes 0x11.
            for (int bit = 0; bit < 8; ++bit)
                reversed |= ((v >> bit) & 1) << (7 - bit);
            ASSERT_EQ(b.mid(i, 2).toInt(nullptr, 16), reversed) << "byte " << i / 2;
        }
        // The last value tells the decoder that the bits are reversed. The decoded pictures must
        // then equal those of the plain table: the option changes the bytes and not the glyphs.
        FontTableLayout layout{SourcePreset::Hex, horizontal, swapped.glyphs.height, {}, true};
        for (const Glyph &g : swapped.glyphs.glyphs)
            layout.widths << g.picture.width();
        const DecodedFontTable decoded = decodeFontTable(swapped.text, layout);
        ASSERT_TRUE(decoded.ok()) << decoded.status.error().toStdString();
        for (qsizetype i = 0; i < decoded.glyphs.size(); ++i)
            EXPECT_EQ(artOf(decoded.glyphs[i].picture), artOf(plain.glyphs.glyphs[i].picture));
    }
}
