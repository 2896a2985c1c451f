/*
 * Checks that decodeBytes() turns hex text back into the picture it was written from, and that it
 * reports the kind and place of the fault when the text is damaged. The round trips encode a
 * generated picture, describe the same size, layout and texts in a DecodeSettings, decode, and
 * compare the pictures. Text and settings must agree, so both are derived from one image, one
 * Layout and one format. The damage tests break a good text at a known character and compare the
 * reported error field by field. The last part repeats this for texts that sourceText() breaks
 * into lines.
 */
#include "canvas/sizetable.h"
#include "convert/bytedecode.h"
#include "encodedpictures.h"
#include "qtprint.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace convert;
using encoded::samePicture;

namespace {

// Joins the byte direction and, for horizontal bytes, the meaning of a set bit, so one test
// parameter covers both.
enum class Layout
{
    // Has no polarity variant: settingsFor() leaves oneIsBlack true for it.
    Vertical,
    HorizontalOneIsBlack, // "Load inverted" ticked (the default)
    HorizontalOneIsWhite,
};

// One set of output texts for the round trip, with the name it gets in the test list.
struct FormatCase
{
    // Ends up in a GoogleTest parameter name, so it must be unique and hold letters, digits and
    // underscores only.
    const char *name;
    OutputFormat fmt;
};

// The four texts stand in the order format (before each byte), delimiter, header, footer. The
// suite takes its range from the size of this array, so a new row is tested without further
// changes.
const FormatCase kFormats[] = {
    {"Plain", {"", "", "", ""}},
    {"C", {"0x", ", ", "const unsigned char picture[] = {", "};"}},
    {"UpperFormatOneCharDelimiter", {"0X", ",", "", ""}},
    {"Basic", {"$", ", ", "  10 DATA ", "  "}}, // outer blanks go, the footer vanishes
    {"DelimiterEndsInALetter", {"0x", ",x", "{", "}"}},
    {"BlankFormatNoHeader", {" 0x", ",  ", "", ""}}, // the first format loses its blank
    {"BlankHeader", {"", " ", "   ", ""}},
    {"FormatOnly", {"0x", "", "<", ">"}},
};

// Takes the size from the image itself, so the decoder expects exactly the bytes that encode()
// writes for it. Without a format argument the text is read as bare digits.
DecodeSettings settingsFor(const QImage &image, Layout layout, const OutputFormat &fmt = {})
{
    DecodeSettings s;
    s.width = image.width();
    s.height = image.height();
    s.horizontal = layout != Layout::Vertical;
    // False for HorizontalOneIsWhite alone; Vertical also gets true.
    s.oneIsBlack = layout != Layout::HorizontalOneIsWhite;
    s.form.texts = fmt;
    return s;
}

// The writing side of settingsFor(): call both with the same image, layout and format, or the
// decoder looks for texts that are not there.
QString encode(const QImage &image, Layout layout, const OutputFormat &fmt)
{
    if (layout == Layout::Vertical)
        return encoded::verticalText(image, fmt);
    return encoded::horizontalText(image, layout == Layout::HorizontalOneIsBlack, fmt);
}

// Gives the layout's part of the generated test name, so each name must differ and stay free of
// blanks and signs.
const char *layoutName(Layout l)
{
    switch (l) {
    case Layout::Vertical:
        return "Vertical";
    case Layout::HorizontalOneIsBlack:
        return "HorizontalOneIsBlack";
    case Layout::HorizontalOneIsWhite:
        return "HorizontalOneIsWhite";
    }
    // Reached by no enumerator; it gives the function a result on every path, since an enum
    // variable could hold another value.
    return "";
}

// The parameters are an index into canvas::kSizes, the layout, and an index into kFormats.
class DecodeRoundTrip : public ::testing::TestWithParam<std::tuple<int, Layout, int>>
{
};

} // namespace

TEST_P(DecodeRoundTrip, GivesThePictureBackBitForBit)
{
    const auto [sizeIndex, layout, formatIndex] = GetParam();
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(sizeIndex)];
    const OutputFormat &fmt = kFormats[formatIndex].fmt;
    const QImage image = encoded::pictureOf(size.width, size.height);
    const QString text = encode(image, layout, fmt);
    const DecodeSettings settings = settingsFor(image, layout, fmt);

    const DecodedBytes d = decodeBytes(text, settings);
    EXPECT_TRUE(d.ok()) << d.error.message.toStdString();
    // One bit a pixel without padding: 240 x 64 gives 15360 / 8 = 1920 bytes.
    EXPECT_EQ(d.bytesExpected, size.width * size.height / 8);
    EXPECT_EQ(d.bytesDecoded, d.bytesExpected);
    // Two digits a byte, so 3840 for 1920 bytes. The count is kept in the error record even when
    // decoding succeeds.
    EXPECT_EQ(d.error.digitsDecoded, 2 * d.bytesExpected);
    EXPECT_TRUE(samePicture(d.picture, image));

    // An edited window in capitals (digits and texts) reads the same.
    const DecodedBytes upper = decodeBytes(text.toUpper(), settings);
    // The settings keep their original case, so a format "0x" has to match "0X" in the text, and
    // the header has to match its capitals too.
    EXPECT_TRUE(upper.ok()) << upper.error.message.toStdString();
    EXPECT_TRUE(samePicture(upper.picture, image));
}

// Three layouts times eight formats make 24 tests for each LCD size.
INSTANTIATE_TEST_SUITE_P(
    EverySizeMatrixAndFormat, DecodeRoundTrip,
    ::testing::Combine(::testing::Range(0, canvas::kSizeCount),
                       ::testing::Values(Layout::Vertical, Layout::HorizontalOneIsBlack,
                                         Layout::HorizontalOneIsWhite),
                       ::testing::Range(0, int(std::size(kFormats)))),
    [](const ::testing::TestParamInfo<DecodeRoundTrip::ParamType> &testInfo) {
        // Joins size label, layout and format with underscores; together they make the name
        // unique, which GoogleTest requires.
        return std::string(canvas::kSizes[std::size_t(std::get<0>(testInfo.param))].label) + "_" +
               layoutName(std::get<1>(testInfo.param)) + "_" +
               kFormats[std::get<2>(testInfo.param)].name;
    });

// Decodes the text that storePixelRows() returns, bare digits with no format, instead of one
// written by encode().
TEST(Decode, TheLoadTextOfEverySize)
{
    for (const canvas::LcdSize &s : canvas::kSizes) {
        const QImage image = encoded::pictureOf(s.width, s.height);
        for (const bool inverted : {true, false}) {
            // A new table for each round, so rows of a former size or polarity cannot mix with the
            // ones stored now.
            QList<QStringList> table = canvas::emptyPixelRows();
            const QString loadText =
                canvas::storePixelRows(table, encoded::loadedRows(image, inverted));
            const DecodedBytes d =
                decodeBytes(loadText, settingsFor(image, inverted ? Layout::HorizontalOneIsBlack
                                                                  : Layout::HorizontalOneIsWhite));
            EXPECT_TRUE(d.ok()) << s.label << ": " << d.error.message.toStdString();
            EXPECT_TRUE(samePicture(d.picture, image)) << s.label << " inverted " << inverted;
        }
    }
}

// The file of a 240-wide picture holds 32 bytes a row; Load keeps 30 of them, and so
// do the horizontal bytes.
TEST(Decode, LoadedFileOf240WideLcdHasThirtyBytesARow)
{
    // A row of 240 pixels is 30 bytes, and a bitmap file pads each row to a multiple of four,
    // hence 32. The two padding bytes must not reach the text.
    for (const int height : {64, 128}) {
        const QImage image = encoded::pictureOf(240, height);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.bmp"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(canvas::encodeOneBitBitmap(image));
        // Closing writes out what is still buffered, before readRawRows() opens the file by its
        // path.
        f.close();
        for (const bool inverted : {true, false}) {
            const canvas::RawRows raw = canvas::readRawRows(path, 240, height, inverted);
            ASSERT_TRUE(raw.status.ok());
            QList<QStringList> table = canvas::emptyPixelRows();
            const QString loadText = canvas::storePixelRows(table, raw.rows);
            // 30 bytes of two digits a row: 3840 characters at height 64. With the padding kept it
            // would be 32 * 2 * 64 = 4096.
            EXPECT_EQ(loadText.size(), 30 * 2 * height);
            const Layout layout =
                inverted ? Layout::HorizontalOneIsBlack : Layout::HorizontalOneIsWhite;
            EXPECT_TRUE(
                samePicture(decodeBytes(loadText, settingsFor(image, layout)).picture, image));
            const OutputFormat fmt{"0x", ", ", "{", "}"};
            // The second way out of the same table: the horizontal conversion with format texts,
            // which must give the same picture as the bare load text.
            const QString out =
                convert::finishOutput(convert::horizontalBytes(table, 240, height, fmt).body, fmt);
            const DecodedBytes d = decodeBytes(out, settingsFor(image, layout, fmt));
            EXPECT_TRUE(d.ok()) << d.error.message.toStdString();
            EXPECT_TRUE(samePicture(d.picture, image));
        }
    }
}

namespace {
// One way to spoil a good text and the complete error it must lead to. The layout also decides
// which picture is used, so the positions hold for that picture alone.
struct Damage
{
    const char *name;
    Layout layout;
    OutputFormat fmt;
    // Gets the text by value, so a case can edit its copy in place and return it.
    std::function<QString(QString)> damage;
    DecodeFault fault;
    DecodePart part;
    // Counted from 1 in the damaged text, not in the original: two blanks put in front move a bad
    // digit from 1234 to 1236.
    qsizetype position;
    // Empty when nothing more should follow, as with extra text after the last byte.
    const char *expected;
    // Empty when the text ended before the expected character.
    const char *found;
    // Counts single digits, so it is odd when the fault lies between the two digits of a byte.
    int digitsDecoded;
    const char *message; // a part of the message
};

// Takes a position counted from 1, as the errors report it, so the table can use the same number
// twice. It must lie between 1 and the length of the text.
QString replaced(QString s, qsizetype position, QChar c)
{
    s[position - 1] = c;
    return s;
}
} // namespace

// 240x64 vertical without format: 3840 digits. 128x32 horizontal in C: "{0xab, ..., 0xcd}",
// 512 bytes, 6 characters each but the last (4), and the braces: 3072 characters.
TEST(Decode, DamagedTextsSayWhereAndWhy)
{
    const OutputFormat plain;
    // In this form character 1 is the brace, 2 and 3 are "0x", 4 and 5 the first byte's digits, 6
    // and 7 the delimiter, 8 and 9 the next "0x". Hence a wrong 'x' at 9 is found after 2 digits.
    const OutputFormat c{"0x", ", ", "{", "}"};
    // In the last case the delimiter ends in a letter, so the text closes with " x" after the last
    // byte: its comma has become a blank. 512 bytes of 6 characters make 3072, so that blank is
    // character 3071, and putting a comma back there must be refused.
    const Damage cases[] = {
        {"bad digit", Layout::Vertical, plain, [](QString s) { return replaced(s, 1234, u'g'); },
         DecodeFault::NotHexDigit, DecodePart::Digit, 1234, "a hex digit", "g", 1233,
         "character 1234 is 'g', expected a hex digit of byte 617 of 1920"},
        {"one digit short", Layout::Vertical, plain, [](QString s) { return s.left(3839); },
         DecodeFault::TextEndsEarly, DecodePart::Digit, 3840, "a hex digit", "", 3839,
         "the text ends after 3839 of 3840 digits"},
        {"empty", Layout::Vertical, plain, [](QString) { return QString(); },
         DecodeFault::TextEndsEarly, DecodePart::Digit, 1, "a hex digit", "", 0,
         "the text ends after 0 of 3840 digits"},
        {"extra digit", Layout::Vertical, plain, [](QString s) { return s + u'0'; },
         DecodeFault::ExtraText, DecodePart::End, 3841, "", "0", 3840,
         "extra text after the last byte from character 3841: \"0\""},
        {"line break", Layout::Vertical, plain, [](QString s) { return s.insert(100, u'\n'); },
         DecodeFault::NotHexDigit, DecodePart::Digit, 101, "a hex digit", "\n", 100,
         "character 101 is U+000A"},
        {"blanks in front count", Layout::Vertical, plain,
         [](QString s) { return QStringLiteral("  ") + replaced(s, 1234, u'g') + u' '; },
         DecodeFault::NotHexDigit, DecodePart::Digit, 1236, "a hex digit", "g", 1233,
         "character 1236 is 'g'"},
        {"wrong header", Layout::HorizontalOneIsBlack, c,
         [](QString s) { return replaced(s, 1, u'['); }, DecodeFault::TextMismatch,
         DecodePart::Header, 1, "{", "[", 0, "character 1 is '[', expected '{' of the header"},
        {"wrong delimiter", Layout::HorizontalOneIsBlack, c,
         [](QString s) { return replaced(s, 6, u';'); }, DecodeFault::TextMismatch,
         DecodePart::Delimiter, 6, ",", ";", 2,
         "character 6 is ';', expected ',' of the delimiter \", \""},
        {"blank of the delimiter gone", Layout::HorizontalOneIsBlack, c,
         [](QString s) { return s.remove(6, 1); }, DecodeFault::TextMismatch, DecodePart::Delimiter,
         7, " ", "0", 2, "character 7 is '0', expected a blank of the delimiter"},
        {"wrong format", Layout::HorizontalOneIsBlack, c,
         [](QString s) { return replaced(s, 9, u'y'); }, DecodeFault::TextMismatch,
         DecodePart::Format, 9, "x", "y", 2, "expected 'x' of the format \"0x\""},
        {"missing digit before a delimiter", Layout::HorizontalOneIsBlack, c,
         [](QString s) { return s.remove(4, 1); }, DecodeFault::NotHexDigit, DecodePart::Digit, 5,
         "a hex digit", ",", 1, "character 5 is ',', expected a hex digit of byte 1 of 512"},
        {"footer missing", Layout::HorizontalOneIsBlack, c, [](QString s) { return s.chopped(1); },
         DecodeFault::TextEndsEarly, DecodePart::Footer, 3072, "}", "", 1024,
         "the text ends at character 3072, inside the footer"},
        {"text after the footer", Layout::HorizontalOneIsBlack, c,
         [](QString s) { return s + QStringLiteral(";\n"); }, DecodeFault::ExtraText,
         DecodePart::End, 3073, "", ";\n", 1024, "from character 3073"},
        {"last delimiter kept whole",
         Layout::HorizontalOneIsWhite,
         {"0x", ",x", "", ""},
         [](QString s) { return s.replace(s.size() - 2, 1, u','); },
         DecodeFault::TextMismatch,
         DecodePart::Delimiter,
         3071,
         " ",
         ",",
         1024,
         "expected a blank of the delimiter \" x\""},
    };
    for (const Damage &k : cases) {
        SCOPED_TRACE(k.name);
        // The vertical cases count on the 3840 digits of 240 x 64, the horizontal ones on the 1024
        // digits of 128 x 32.
        const bool vertical = k.layout == Layout::Vertical;
        const QImage image = vertical ? encoded::pictureOf(240, 64) : encoded::pictureOf(128, 32);
        const QString text = k.damage(encode(image, k.layout, k.fmt));
        const DecodedBytes d = decodeBytes(text, settingsFor(image, k.layout, k.fmt));
        const DecodeError &e = d.error;
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(e.fault, k.fault);
        EXPECT_EQ(e.part, k.part);
        EXPECT_EQ(e.position, k.position);
        EXPECT_EQ(e.expected, QString::fromUtf8(k.expected));
        EXPECT_EQ(e.found, QString::fromUtf8(k.found));
        EXPECT_EQ(e.digitsDecoded, k.digitsDecoded);
        // The expected count follows from the size and stays the same however short or long the
        // damaged text is.
        EXPECT_EQ(e.digitsExpected, 2 * image.width() * image.height() / 8);
        // Half a byte does not count: 1233 digits are 616 bytes, and a single digit is none.
        EXPECT_EQ(d.bytesDecoded, k.digitsDecoded / 2);
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(k.message))) << e.message.toStdString();
        // A damaged text, even an empty one, still gives a picture of the full size.
        EXPECT_EQ(d.picture.size(), image.size());
    }
}

// A short text keeps what it holds: the pixels of the decoded bytes are the picture's,
// the rest white.
TEST(Decode, ShortTextKeepsWhatWasDecoded)
{
    struct Case
    {
        Layout layout;
        int width, height;
        // Must fit the digits below: a vertical byte covers eight rows of one column, so 240 bytes
        // fill rows 0 to 7 of a 240-wide picture.
        int keptRows; // rows fully covered by the bytes kept
        // Where this is odd, the last digit is half a byte and must leave no mark on the picture.
        int digits;   // digits the text is cut to
    };
    // Traced for the second case: 3 * 30 * 2 + 1 = 181 digits give 90 whole bytes, which are three
    // rows of 30. The third case stops exactly between two bytes, with 160 digits for 80 bytes.
    const Case cases[] = {
        {Layout::Vertical, 240, 64, 8, 240 * 2 + 1},                 // page 0 and half a byte
        {Layout::HorizontalOneIsBlack, 240, 128, 3, 3 * 30 * 2 + 1}, // three rows of 30 bytes
        {Layout::HorizontalOneIsWhite, 128, 32, 5, 5 * 16 * 2},
    };
    for (const Case &c : cases) {
        const QImage image = encoded::pictureOf(c.width, c.height);
        // Without format texts each character is a digit, so cutting characters cuts exactly that
        // many digits.
        const QString text = encode(image, c.layout, {}).left(c.digits);
        const DecodedBytes d = decodeBytes(text, settingsFor(image, c.layout));
        EXPECT_EQ(d.error.fault, DecodeFault::TextEndsEarly);
        EXPECT_EQ(d.bytesDecoded, c.digits / 2);
        // The missing part must be white in each layout. Where a set bit means white, zero bytes
        // would come out black, so filling up with zeros would not pass here.
        QImage expected = image;
        for (int y = c.keptRows; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected.setPixel(x, y, encoded::kWhite);
        EXPECT_TRUE(samePicture(d.picture, expected)) << c.width << "x" << c.height;
    }
}

// A size that is zero, negative or too large is reported as BadSize with a null picture, unlike a
// damaged text, which keeps a picture of the full size. The second half covers small sizes that do
// not divide by eight.
TEST(Decode, SizesOutsideTheReadersBounds)
{
    struct Case
    {
        int width, height;
        bool horizontal;
    };
    // One side is out of bounds in each case while the other is ordinary, so the refusal can be
    // put down to that side.
    for (const Case c :
         {Case{0, 64, false}, Case{240, -8, true}, Case{8192, 64, false}, Case{64, 4097, true}}) {
        DecodeSettings s;
        s.width = c.width;
        s.height = c.height;
        s.horizontal = c.horizontal;
        const DecodedBytes d = decodeBytes(QStringLiteral("00ff"), s);
        EXPECT_EQ(d.error.fault, DecodeFault::BadSize) << c.width << "x" << c.height;
        EXPECT_TRUE(d.picture.isNull());
        EXPECT_TRUE(d.error.message.contains(QStringLiteral("%1 x %2").arg(c.width).arg(c.height)));
    }
    // Rows are padded to whole bytes and pages to whole pages: 8 x 60 horizontal is 60
    // bytes, 10 x 3 horizontal 2 a row, 3 x 10 vertical two pages of 3.
    struct Padded
    {
        int width, height;
        bool horizontal;
        // Worked out by rounding up: 10 pixels need 2 bytes a row, times 3 rows is 6; 10 rows need
        // 2 pages, times 3 columns is 6 as well.
        int bytes;
    };
    for (const Padded c : {Padded{8, 60, true, 60}, Padded{10, 3, true, 6}, Padded{3, 10, false, 6},
                           Padded{1, 1, false, 1}}) {
        DecodeSettings s;
        s.width = c.width;
        s.height = c.height;
        s.horizontal = c.horizontal;
        // Exactly two digits for each expected byte. If the decoder counted differently, it would
        // report a text that is too short or too long, so ok() checks the padding too.
        const DecodedBytes d = decodeBytes(QString(2 * c.bytes, u'0'), s);
        EXPECT_TRUE(d.ok()) << c.width << "x" << c.height << ": " << d.error.message.toStdString();
        EXPECT_EQ(d.bytesExpected, c.bytes) << c.width << "x" << c.height;
    }
}

// --- texts broken into lines by the presets or bytes per line ---

namespace {
// One way to lay out the source text, without the number of bytes per line, which the tests choose
// separately.
struct LinesCase
{
    const char *name;
    SourcePreset preset;
    OutputFormat ownTexts; // for SourcePreset::None: the four texts as typed
};

// Keep the C form first: TextsInLinesSayWhereTheyBreak takes it by index 0. The last two rows test
// own texts with outer blanks and a delimiter that is nothing but a blank.
const LinesCase kLineForms[] = {
    {"C", SourcePreset::C, {}},
    {"Asm", SourcePreset::Asm, {}},
    {"Basic", SourcePreset::Basic, {}},
    {"Hex", SourcePreset::Hex, {}},
    {"OwnTexts", SourcePreset::None, {" $", ", ", "  Pic: ", " End "}},
    {"BlankDelimiter", SourcePreset::None, {"", " ", "", ""}},
};

// Starts from the preset and then replaces what the case sets itself. The same form must go to
// sourceText() and to the decoder.
SourceForm formOf(const LinesCase &c, int perLine)
{
    SourceForm form = presetForm(c.preset);
    // The C header holds the array's name, so it is built here with a fixed one.
    if (c.preset == SourcePreset::C)
        form.texts.header = cArrayHeader(QStringLiteral("logo"));
    if (c.preset == SourcePreset::None)
        form.texts = c.ownTexts;
    // Set last, so the test's line length replaces the one the preset brings; 0 means no line
    // breaks.
    form.perLine = perLine;
    return form;
}

// sourceText() of the picture's bytes.
QString inLines(const QImage &image, bool vertical, const SourceForm &form)
{
    // Needed for the call of verticalBytes(); its content is not looked at here.
    ByteMatrix matrix;
    QList<QStringList> table = canvas::emptyPixelRows();
    // Stored with the inverted setting on, so horizontal text from here has to be read as
    // HorizontalOneIsBlack.
    canvas::storePixelRows(table, encoded::loadedRows(image, true));
    // The vertical bytes come from the image, the horizontal ones from the table filled above.
    const ConvertResult r =
        vertical ? verticalBytes(image, image.width(), image.height(), form.texts, matrix)
                 : horizontalBytes(table, image.width(), image.height(), form.texts);
    return sourceText(r.body, r.count, form);
}

// The parameters are an index into kLineForms, whether the bytes are vertical, and the bytes per
// line.
class LinesRoundTrip : public ::testing::TestWithParam<std::tuple<int, bool, int>>
{
};
} // namespace

TEST_P(LinesRoundTrip, EveryLineFormReadsBackAsTheWindowCopiesIt)
{
    const auto [formIndex, vertical, perLine] = GetParam();
    const QImage image = encoded::pictureOf(128, 32);
    DecodeSettings s =
        settingsFor(image, vertical ? Layout::Vertical : Layout::HorizontalOneIsBlack);
    // Replaces the whole form that settingsFor() filled in, texts included.
    s.form = formOf(kLineForms[formIndex], perLine);
    const QString text = inLines(image, vertical, s.form);
    // Makes sure the case tests what it says: line breaks must appear for a length above 0 and be
    // absent for 0. Otherwise the round trip could pass without a broken line.
    ASSERT_EQ(text.count(u'\n') > 0, perLine > 0) << text.left(200).toStdString();

    // As written, with CR LF (a copy of the window on other systems), and without the
    // last line break.
    QString crlf = text;
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    QString cut = text;
    // A form need not end in a line break; then this copy equals the text as written.
    if (cut.endsWith(u'\n'))
        cut.chop(1);
    for (const QString &t : {text, crlf, cut, text.toUpper()}) {
        const DecodedBytes d = decodeBytes(t, s);
        EXPECT_TRUE(d.ok()) << d.error.message.toStdString() << "\n" << t.left(120).toStdString();
        EXPECT_TRUE(samePicture(d.picture, image));
    }
}

// The 512 bytes of 128 x 32 divide evenly into lines of 16 but not of 7: 73 full lines leave one
// byte for the last. Length 1 puts a break after each byte, and 0 gives none.
INSTANTIATE_TEST_SUITE_P(EveryFormMatrixAndTwoLineLengths, LinesRoundTrip,
                         ::testing::Combine(::testing::Range(0, int(std::size(kLineForms))),
                                            ::testing::Bool(), ::testing::Values(0, 1, 7, 16)),
                         [](const ::testing::TestParamInfo<LinesRoundTrip::ParamType> &testInfo) {
                             return std::string(kLineForms[std::get<0>(testInfo.param)].name) +
                                    (std::get<1>(testInfo.param) ? "_Vertical_" : "_Horizontal_") +
                                    std::to_string(std::get<2>(testInfo.param)) + "PerLine";
                         });

// The C array of 128 x 32 in lines of 16: "const unsigned char logo[] = {", then 32 lines
// of "    0x..., " with 16 bytes, the last without its comma, then "};".
TEST(Decode, TextsInLinesSayWhereTheyBreak)
{
    const QImage image = encoded::pictureOf(128, 32);
    DecodeSettings s = settingsFor(image, Layout::Vertical);
    s.form = formOf(kLineForms[0], 16);
    const QString text = inLines(image, true, s.form);
    // An index counted from 0, while errors count from 1: the line break itself is character
    // firstBreak + 1.
    const qsizetype firstBreak = text.indexOf(u'\n'); // after the header
    const qsizetype secondBreak = text.indexOf(u'\n', firstBreak + 1);
    struct Case
    {
        const char *name;
        QString text;
        // The line length told to the decoder. The text is written with 16, so another number here
        // makes the two disagree.
        int perLine;
        DecodeFault fault;
        DecodePart part;
        qsizetype position;
        const char *message;
    };
    // The header has 30 characters, so the first break is character 31 and the indent takes 32 to
    // 35. Eight bytes of 6 characters then fill 36 to 83. Read with 8 a line, the blank at 83
    // stands where a break is due: 31 + 4 + 48. With the footer cut off, the position is one past
    // the end of the text.
    const Case cases[] = {
        {"a line joined to the next", QString(text).remove(secondBreak, 1), 16,
         DecodeFault::TextMismatch, DecodePart::LineBreak, secondBreak + 1,
         "expected a line break"},
        {"the indent gone", QString(text).remove(firstBreak + 1, 4), 16, DecodeFault::TextMismatch,
         DecodePart::LineStart, firstBreak + 2, "of the line start"},
        {"read as one line", text, 0, DecodeFault::TextMismatch, DecodePart::Format, firstBreak + 1,
         "expected '0' of the format"},
        // The blank after the eighth byte's comma: the indent and 8 x "0x.., " in.
        {"read with other lines", text, 8, DecodeFault::TextMismatch, DecodePart::LineBreak,
         firstBreak + 1 + 4 + 8 * 6, "expected a line break"},
        {"the footer gone", text.left(text.lastIndexOf(QLatin1String("};"))), 16,
         DecodeFault::TextEndsEarly, DecodePart::Footer, text.lastIndexOf(QLatin1String("};")) + 1,
         "inside the footer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, so a case with another line length does not change the settings of the cases
        // after it.
        DecodeSettings read = s;
        read.form.perLine = c.perLine;
        const DecodedBytes d = decodeBytes(c.text, read);
        EXPECT_EQ(d.error.fault, c.fault);
        EXPECT_EQ(d.error.part, c.part);
        EXPECT_EQ(d.error.position, c.position);
        EXPECT_TRUE(d.error.message.contains(QLatin1String(c.message)))
            << d.error.message.toStdString();
    }
}
