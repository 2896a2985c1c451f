/*
 * Checks the way from a picture to the text for the PIC and back. buildParamHead makes the header,
 * reformatForSend puts a wait text before each chunk of hex, parsePicText takes the result apart,
 * picLayout weighs the header's mode against the size and matrix the caller expects, and
 * decodeBytes rebuilds the picture. Some tests run this on sound texts; others damage a text at a
 * known place and check the fault reported. Positions count from 1, so a missing character at the
 * end lies one past the last.
 */
#include "canvas/sizetable.h"
#include "convert/bytedecode.h"
#include "convert/reformat.h"
#include "encodedpictures.h"
#include "link/picprotocol.h"
#include "link/pictext.h"
#include "qtprint.h"

#include <gtest/gtest.h>

#include <functional>

using namespace piclink;
using common::Result;
using common::Status;
using encoded::samePicture;

namespace {
// As 7 and 16 share no factor, each full row of 16 characters holds every hex digit once, and i /
// 16 shifts each row by one. The run starts 07e5 and its second row starts with 1. Neighbours
// always differ, so a lost or doubled character changes the data.
QString hexRun(int length)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += QChar(u"0123456789abcdef"[(i * 7 + i / 16) % 16]);
    return s;
}

// A failed build is reported but does not stop the test; the caller still gets whatever paramHead
// holds.
QString headerOf(const HeaderInput &in)
{
    const HeaderResult r = buildParamHead(in);
    EXPECT_TRUE(r.status.ok()) << r.status.error().toStdString();
    return r.paramHead;
}
} // namespace

TEST(PicText, HeaderFieldsReadBack)
{
    struct Case
    {
        HeaderInput in;
        char mode;
        qint64 address;
    };
    // The addresses are given in decimal and read back from hex: 70000 is 11170 and 999999999 is
    // 3b9ac9ff. With 4096 and a delay of 5 the two fields stand together as 100005, with nothing
    // to mark where the address ends.
    const Case cases[] = {
        {{false, true, 0, 32, 10, "0000"}, '0', 0},
        {{true, true, 0, 16, 20, "1000"}, '1', 1000},
        {{false, true, 1, 8, 5, "0"}, '3', 0},
        {{false, true, 2, 2, 15, "0"}, '4', 0},
        {{false, true, 5, 4, 35, "0"}, '4', 0},
        {{false, false, 3, 128, 100, "0"}, '0', 0},
        {{true, false, 5, 64, 50, "65535"}, '1', 65535},
        {{true, true, 4, 32, 25, "70000"}, '1', 70000},         // five address digits
        {{true, true, 6, 32, 45, "999999999"}, '1', 999999999}, // eight
        {{true, true, 6, 2, 5, "4096"}, '1', 4096},             // "1000", delay "05"
    };
    for (const Case &c : cases) {
        const QString head = headerOf(c.in);
        SCOPED_TRACE(head.toStdString());
        // One character more than three full chunks makes the last chunk as short as it can be: a
        // buffer of 2 gives seven characters in chunks of 2, 2, 2 and 1.
        const QString data = hexRun(3 * c.in.picBuffer + 1);
        // The wait text 0x starts with a hex digit. After *02000000A its 0 could pass for one more
        // digit of the header, so reading on until a digit fails does not find the boundary.
        for (const QString &wait :
             {QStringLiteral("]"), QStringLiteral("<>"), QStringLiteral("0x")}) {
            const QString text =
                convert::reformatForSend(data, c.in.picBuffer, wait, head).sendText;
            // Paste and Send lower-cases the whole text, the header too.
            for (const QString &t : {text, text.toLower()}) {
                const PicText p = parsePicText(t, wait);
                ASSERT_TRUE(p.ok()) << p.error.message.toStdString();
                EXPECT_EQ(p.header.mode, QChar(c.mode));
                EXPECT_EQ(p.header.buffer, c.in.picBuffer);
                EXPECT_EQ(p.header.startAddress, c.address);
                EXPECT_EQ(p.header.delay, c.in.picDelay);
                EXPECT_EQ(p.header.length, head.size());
                // hexRun writes lower case, so the lower-cased text must give back exactly the
                // same data; only letters in the header change.
                EXPECT_EQ(p.data, data);
                EXPECT_EQ(p.chunks, 4);
                EXPECT_FALSE(p.closingBlank);
            }
        }
    }
}

namespace {
class PicTextRoundTrip : public ::testing::TestWithParam<std::tuple<int, bool>>
{
};
} // namespace

// Convert, Reformat For Output, then the PIC's reading and the decoder: the same hex and
// the same picture for every buffer and wait text.
TEST_P(PicTextRoundTrip, SameHexAndPictureForEveryBuffer)
{
    const auto [sizeIndex, horizontal] = GetParam();
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(sizeIndex)];
    const QImage image = encoded::pictureOf(size.width, size.height);
    const convert::OutputFormat fmt;
    const QString out =
        horizontal ? encoded::horizontalText(image, true, fmt) : encoded::verticalText(image, fmt);
    // The wait texts are one, two and three characters long, so a reader that counts on a fixed
    // length loses its place at the first chunk.
    for (const int buffer : {2, 4, 8, 16, 32, 64, 128}) {
        for (const QString &wait :
             {QStringLiteral("]"), QStringLiteral("<>"), QStringLiteral("]]]")}) {
            SCOPED_TRACE(QStringLiteral("buffer %1, wait %2").arg(buffer).arg(wait).toStdString());
            HeaderInput in;
            in.horizontal = horizontal;
            in.sizeIndex = sizeIndex;
            in.picBuffer = buffer;
            const convert::Reformatted r =
                convert::reformatForSend(out, buffer, wait, headerOf(in));
            const PicText p = parsePicText(r.sendText, wait);
            ASSERT_TRUE(p.ok()) << p.error.message.toStdString();
            EXPECT_EQ(p.data, r.outText);
            // The division rounds up because the last chunk may be short: 100 characters with a
            // buffer of 32 give (100 + 31) / 32 = 4.
            EXPECT_EQ(p.chunks, (r.outText.size() + buffer - 1) / buffer);

            // The mode alone does not name one size, so picLayout also gets the size and matrix
            // under test and must find no conflict with them.
            const PicLayout layout = picLayout(p.header.mode, sizeIndex, horizontal);
            EXPECT_TRUE(layout.conflict.isEmpty()) << layout.conflict.toStdString();
            // This has to stop the test on a mismatch: picLayout gives -1 when it settles no size,
            // and the index is used on kSizes below.
            ASSERT_EQ(layout.sizeIndex, sizeIndex);
            EXPECT_EQ(layout.horizontal, horizontal);

            // The decoder is set up from the layout read back, not from the test's parameters, so
            // a wrong layout also shows as a wrong picture.
            convert::DecodeSettings s;
            s.width = canvas::kSizes[std::size_t(layout.sizeIndex)].width;
            s.height = canvas::kSizes[std::size_t(layout.sizeIndex)].height;
            s.horizontal = layout.horizontal;
            const convert::DecodedBytes d = convert::decodeBytes(p.data, s);
            EXPECT_TRUE(d.ok()) << d.error.message.toStdString();
            EXPECT_TRUE(samePicture(d.picture, image));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EverySizeAndMatrix, PicTextRoundTrip,
    ::testing::Combine(::testing::Range(0, canvas::kSizeCount), ::testing::Bool()),
    [](const ::testing::TestParamInfo<PicTextRoundTrip::ParamType> &testInfo) {
        // GoogleTest needs unique names of letters, digits and underscores, so the size label and
        // the matrix are joined, as in 128x64_Horizontal.
        return std::string(canvas::kSizes[std::size_t(std::get<0>(testInfo.param))].label) +
               (std::get<1>(testInfo.param) ? "_Horizontal" : "_Vertical");
    });

namespace {
// "*02000000A" (buffer 32), then "]" and chunks of 32, 32, 32 and 4 characters:
// waits at 11, 44, 77 and 110, chunks from 12, 45, 78 and 111; 114 characters.
QString damagedBase()
{
    // The header is spelled out rather than built, so the positions in the damage table do not
    // hang on buildParamHead.
    return convert::reformatForSend(hexRun(100), 32, QStringLiteral("]"),
                                    QStringLiteral("*02000000A"))
        .sendText;
}

// The position counts from 1 and must lie inside the text, so s.size() names the last character.
// The text is taken by value and the caller's copy stays whole.
QString replaced(QString s, qsizetype position, QChar c)
{
    s[position - 1] = c;
    return s;
}

struct Damage
{
    const char *name;
    // Gets its own copy of the base text, so the damage of one case does not reach the next.
    std::function<QString(QString)> damage;
    const char *wait;
    PicTextFault fault;
    // Is 0 when the wait text itself cannot be used, since no character of the PIC text is then at
    // fault.
    qsizetype position;
    // Counts from 1; 0 stands for a fault in the header or in the wait text itself. A missing wait
    // text is charged to the chunk it should have opened.
    int chunk;
    const char *message; // a part of it
};
} // namespace

TEST(PicText, DamagedTextsSayWhereAndWhy)
{
    // remove and insert count from 0, the expected positions from 1. Removing index 50 leaves
    // chunk 2 at characters 45 to 75, so the next wait text turns up at 76, too early. Inserting
    // there instead fills 45 to 77, and the fault is at 77, where the wait text was due. Without
    // the wait text at 44, chunks 1 and 2 read as one run of 32 + 32 = 64.
    const Damage cases[] = {
        {"no star", [](QString s) { return replaced(s, 1, u'#'); }, "]", PicTextFault::NoStar, 1, 0,
         "character 1 is '#', expected '*'"},
        {"empty", [](QString) { return QString(); }, "]", PicTextFault::TextEndsEarly, 1, 0,
         "ends at character 1 inside the header"},
        {"bad mode", [](QString s) { return replaced(s, 2, u'7'); }, "]", PicTextFault::BadMode, 2,
         0, "character 2 is '7', expected the mode 0, 1, 3 or 4"},
        {"display command mode", [](QString s) { return replaced(s, 2, u'5'); }, "]",
         PicTextFault::BadMode, 2, 0, "is '5'"},
        {"buffer not hex", [](QString s) { return replaced(s, 3, u'g'); }, "]",
         PicTextFault::NotHexDigit, 3, 0, "character 3 is 'g', expected a hex digit of the buffer"},
        {"buffer 48", [](QString s) { return replaced(s, 3, u'3'); }, "]", PicTextFault::BadBuffer,
         3, 0, "the buffer \"30\" at character 3 is 48"},
        {"buffer 0", [](QString s) { return replaced(s, 3, u'0'); }, "]", PicTextFault::BadBuffer,
         3, 0, "is 0, not 2, 4"},
        {"buffer 1", [](QString s) { return replaced(replaced(s, 3, u'0'), 4, u'1'); }, "]",
         PicTextFault::BadBuffer, 3, 0, "is 1,"},
        {"address not hex", [](QString s) { return replaced(s, 6, u'x'); }, "]",
         PicTextFault::NotHexDigit, 6, 0,
         "character 6 is 'x', expected a hex digit of the start "
         "address"},
        {"delay not hex", [](QString s) { return replaced(s, 10, u'z'); }, "]",
         PicTextFault::NotHexDigit, 10, 0, "of the start address or delay"},
        {"no 0 before the delay", [](QString s) { return replaced(s, 9, u'7'); }, "]",
         PicTextFault::NoZeroBeforeDelay, 9, 0, "character 9 is '7', expected the '0'"},
        {"header too short", [](QString s) { return s.remove(5, 1); }, "]",
         PicTextFault::FieldsTooShort, 10, 0, "ends the header after 5 start address and delay"},
        {"text ends in the header", [](QString s) { return s.left(7); }, "]",
         PicTextFault::TextEndsEarly, 8, 0, "ends at character 8 inside the header"},
        {"no wait after the header", [](QString s) { return s.remove(10, 1); }, "]",
         PicTextFault::MissingWait, 11, 1, "expected the wait text \"]\" after the header"},
        {"no wait between chunks", [](QString s) { return s.remove(43, 1); }, "]",
         PicTextFault::MissingWait, 44, 2,
         "character 44 is '2', expected the wait text \"]\" before chunk 2; chunk 1 runs on to 64 "
         "characters, 32 belong in one"},
        {"chunk one short", [](QString s) { return s.remove(50, 1); }, "]",
         PicTextFault::ShortChunk, 76, 2,
         "chunk 2 from character 45 has 31 characters before the next wait text at character 76"},
        {"chunk one long", [](QString s) { return s.insert(50, u'0'); }, "]",
         PicTextFault::MissingWait, 77, 3, "chunk 2 runs on to 33 characters"},
        {"two waits in a row", [](QString s) { return s.insert(44, u']'); }, "]",
         PicTextFault::ShortChunk, 45, 2, "has 0 characters"},
        {"ends with a wait text", [](QString s) { return s + u']'; }, "]",
         PicTextFault::TextEndsEarly, 116, 5, "chunk 5 is empty"},
        {"wait of two characters, one missing",
         [](QString s) { return s.replace(u']', QStringLiteral("<>")).remove(45, 1); }, "<>",
         PicTextFault::MissingWait, 45, 2, "expected the wait text \"<>\" before chunk 2"},
        {"address and delay too long",
         [](QString) { return QStringLiteral("*020FFFFFFFFFFFFFFFF]00"); }, "]",
         PicTextFault::FieldsTooLong, 5, 0, "run on past 11 hex digits"},
        {"wait text all hex", [](QString s) { return s; }, "a", PicTextFault::UnreadableWait, 0, 0,
         "the wait text \"a\" has no character that is not a hex digit"},
        {"wait text empty", [](QString s) { return s; }, "", PicTextFault::UnreadableWait, 0, 0,
         "the wait text \"\""},
    };
    // The positions in the table hold only for this text: 10 header characters, 4 wait characters
    // and 100 of data. It must also parse whole, or a fault could not be put down to the damage.
    const QString base = damagedBase();
    ASSERT_EQ(base.size(), 114);
    ASSERT_TRUE(parsePicText(base, QStringLiteral("]")).ok());
    for (const Damage &k : cases) {
        SCOPED_TRACE(k.name);
        const PicText p = parsePicText(k.damage(base), QString::fromLatin1(k.wait));
        EXPECT_FALSE(p.ok());
        EXPECT_EQ(p.error.fault, k.fault);
        EXPECT_EQ(p.error.position, k.position);
        EXPECT_EQ(p.error.chunk, k.chunk);
        EXPECT_TRUE(p.error.message.contains(QString::fromLatin1(k.message)))
            << p.error.message.toStdString();
    }
}

TEST(PicText, WhatAFaultKeepsAndTheClosingBlank)
{
    const QString base = damagedBase();
    // A short chunk 2: chunk 1 and the 31 characters of chunk 2 are kept.
    const PicText shortChunk = parsePicText(QString(base).remove(50, 1), QStringLiteral("]"));
    // Chunk 2 starts at index 44 of the text, so index 50 is its seventh character, and in the
    // data that is 32 + 6 = 38. The short chunk still counts as a chunk.
    EXPECT_EQ(shortChunk.data, hexRun(100).left(64).remove(38, 1));
    EXPECT_EQ(shortChunk.chunks, 2);
    // The sender's closing blank after the last chunk is not data.
    const PicText closed = parsePicText(base + u' ', QStringLiteral("]"));
    EXPECT_TRUE(closed.ok()) << closed.error.message.toStdString();
    EXPECT_TRUE(closed.closingBlank);
    EXPECT_EQ(closed.data, hexRun(100));
    // A header alone, of either delay form.
    for (const char *head : {"*02000000A", "*0200000014"}) {
        // The address is 0000 in both; the delay is 0A in the first and 014 in the second. A text
        // may end right after its header, but not after a wait text, which calls for a chunk.
        const PicText p = parsePicText(QString::fromLatin1(head), QStringLiteral("]"));
        EXPECT_TRUE(p.ok()) << head << ": " << p.error.message.toStdString();
        EXPECT_EQ(p.chunks, 0);
        EXPECT_TRUE(p.data.isEmpty());
    }
    EXPECT_EQ(parsePicText(QStringLiteral("*0200000014"), QStringLiteral("]")).header.delay, 20);
}

// A decoder fault in the joined hex, mapped back, names the character of the PIC text.
TEST(PicText, DataPositionsMapBackToTheText)
{
    const QImage image = encoded::pictureOf(128, 32);
    const QString out = encoded::verticalText(image, {});
    const QString wait = QStringLiteral("<>");
    HeaderInput in;
    in.horizontal = false;
    in.sizeIndex = 2;
    in.picBuffer = 16;
    // Each wait text and chunk take 2 + 16 = 18 characters, so chunk n starts at head + 18 * (n -
    // 1) + 3. The picture's 512 bytes make 1024 digits, which is 64 full chunks.
    const QString text = convert::reformatForSend(out, 16, wait, headerOf(in)).sendText;
    const qsizetype head = headerOf(in).size();
    convert::DecodeSettings s;
    s.width = 128;
    s.height = 32;
    // First and last character of a chunk, one deep inside, and the very last one.
    for (const qsizetype at :
         {head + 3, head + 2 + 16, head + 4 + 17 + 5, head + 40 * 18 + 2 + 9, text.size()}) {
        // A g among the data has to get through parsePicText; finding it is left to decodeBytes.
        const PicText p = parsePicText(replaced(text, at, u'g'), wait);
        ASSERT_TRUE(p.ok()) << p.error.message.toStdString();
        const convert::DecodedBytes d = convert::decodeBytes(p.data, s);
        ASSERT_EQ(d.error.fault, convert::DecodeFault::NotHexDigit);
        // For head + 4 + 17 + 5, the sixth character of chunk 2, the decoder's fault is at data
        // character 16 + 6 = 22. Adding the header and two wait texts of 2 gives head + 26 again.
        EXPECT_EQ(p.textPosition(d.error.position), at);
    }
    // A text cut inside a chunk: the missing character lies one past the end.
    const PicText cut = parsePicText(text.left(text.size() - 7), wait);
    // The cut leaves 9 characters in the last chunk. The last chunk may be short, so the loss only
    // shows when decodeBytes runs out of digits.
    ASSERT_TRUE(cut.ok());
    const convert::DecodedBytes d = convert::decodeBytes(cut.data, s);
    EXPECT_EQ(d.error.fault, convert::DecodeFault::TextEndsEarly);
    EXPECT_EQ(cut.textPosition(d.error.position), text.size() - 7 + 1);
}

TEST(PicLayoutFor, ModeAgainstTheExpectedSizeAndMatrix)
{
    struct Case
    {
        char mode;
        int callerSize;
        bool callerHorizontal;
        // Is -1 when the mode is unknown, the caller's index is no LCD size, or the mode does not
        // allow that size.
        int size;
        bool horizontal;
        bool sizeFromCaller;
        // True where the caller's matrix was taken over. Modes 3 and 4 mean horizontal by
        // themselves, so it is false for them.
        bool matrixFromCaller;
        // The sizes the mode allows with the matrix settled on: mode 0 allows 0, 3 and 6 with
        // horizontal bytes, but every size with vertical ones.
        QList<int> headerSizes;
        const char *conflict; // a part of it; empty for none
    };
    const QList<int> all{0, 1, 2, 3, 4, 5, 6};
    // On a conflict the mode decides the matrix, and the caller's size stays if the mode allows
    // it. Mode 3 against 240x128 vertical keeps 240x128 and turns to horizontal. Mode 4 against
    // 240x64 keeps no size, because only 128x32 and 128x128 fit. Mode 1 says nothing about either,
    // so both come from the caller.
    const Case cases[] = {
        {'0', 0, true, 0, true, true, true, {0, 3, 6}, ""},
        {'0', 6, true, 6, true, true, true, {0, 3, 6}, ""},
        {'0', 2, false, 2, false, true, true, all, ""},
        {'0', 1, true, 1, false, true, false, all,
         "the header's mode 0 means vertical bytes for 128x64, not the 128x64 horizontal "
         "expected (horizontal 128x64 has mode 3)"},
        {'3', 1, true, 1, true, true, false, {1, 4}, ""},
        {'3', 4, true, 4, true, true, false, {1, 4}, ""},
        {'4', 5, true, 5, true, true, false, {2, 5}, ""},
        {'3',
         4,
         false,
         4,
         true,
         true,
         false,
         {1, 4},
         "the header's mode 3 means horizontal bytes for 128x64 or 240x128, not the 240x128 "
         "vertical expected"},
        {'4',
         0,
         true,
         -1,
         true,
         false,
         false,
         {2, 5},
         "mode 4 means horizontal bytes for 128x32 or 128x128, not the 240x64 horizontal"},
        {'1', 3, false, 3, false, true, true, all, ""},
        {'1', 6, true, 6, true, true, true, all, ""},
        {'7', 0, true, -1, true, false, false, {}, "'7' is not a mode of the header"},
        {'0', 9, true, -1, true, false, true, {0, 3, 6}, "size index 9 is not an LCD size"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.mode) + " " + std::to_string(c.callerSize) +
                     (c.callerHorizontal ? " horizontal" : " vertical"));
        const PicLayout l = picLayout(QChar(c.mode), c.callerSize, c.callerHorizontal);
        EXPECT_EQ(l.sizeIndex, c.size);
        EXPECT_EQ(l.horizontal, c.horizontal);
        EXPECT_EQ(l.sizeFromCaller, c.sizeFromCaller);
        EXPECT_EQ(l.matrixFromCaller, c.matrixFromCaller);
        EXPECT_EQ(l.headerSizes, c.headerSizes);
        // An empty text is contained in any string, so rows without a conflict need a check of
        // their own.
        if (*c.conflict)
            EXPECT_TRUE(l.conflict.contains(QLatin1String(c.conflict))) << l.conflict.toStdString();
        else
            EXPECT_TRUE(l.conflict.isEmpty()) << l.conflict.toStdString();
    }
    // The header built for any size and matrix reads back to that size and matrix.
    for (int i = 0; i < canvas::kSizeCount; ++i) {
        for (const bool horizontal : {true, false}) {
            HeaderInput in;
            in.sizeIndex = i;
            in.horizontal = horizontal;
            // Index 1 is the mode, right after the star. Several sizes share a mode, so the size
            // and matrix go in as expected values, and the header must not contradict them.
            const PicLayout l = picLayout(headerOf(in)[1], i, horizontal);
            EXPECT_EQ(l.sizeIndex, i);
            EXPECT_EQ(l.horizontal, horizontal);
            EXPECT_TRUE(l.conflict.isEmpty());
        }
    }
}

TEST(PicLayoutFor, DescriptionOfTheHeader)
{
    struct Case
    {
        const char *text;
        int callerSize;
        bool callerHorizontal;
        const char *description;
    };
    // In *1201117005 the digits after the buffer could be cut as 1117 and 005 or as 11170 and 05;
    // the second is expected, with a delay below 16 in two digits. In *11003E8014 the delay is
    // 014, which is 20, and 03E8 is left for the address. Where the caller's size does not fit the
    // mode, as in the row with mode 4, the description names each size that does.
    const Case cases[] = {
        {"*02000000A]00", 0, true, "240x64, horizontal, buffer 32, delay 10 ms, direct LCD"},
        {"*11003E8014]00", 1, false, "128x64, vertical, buffer 16, delay 20 ms, EEPROM at 0x03e8"},
        {"*1800FFFF064]00", 3, true,
         "256x128, horizontal, buffer 128, delay 100 ms, EEPROM at "
         "0xffff"},
        {"*1201117005]00", 6, false, "256x64, vertical, buffer 32, delay 5 ms, EEPROM at 0x11170"},
        {"*408000005]00", 0, true,
         "128x32 or 128x128, horizontal, buffer 8, delay 5 ms, direct LCD"},
        {"*308000005]00", 4, true, "240x128, horizontal, buffer 8, delay 5 ms, direct LCD"},
    };
    for (const Case &c : cases) {
        const PicText p = parsePicText(QString::fromLatin1(c.text), QStringLiteral("]"));
        ASSERT_TRUE(p.ok()) << c.text << ": " << p.error.message.toStdString();
        EXPECT_EQ(
            describeHeader(p.header, picLayout(p.header.mode, c.callerSize, c.callerHorizontal)),
            QLatin1String(c.description));
    }
    // The sizes named in the descriptions are the LCD sizes of the size table.
    for (int i = 0; i < canvas::kSizeCount; ++i) {
        // The header parsed here has mode 0, but the layout is asked for mode 1, which goes with
        // every size. With horizontal bytes, mode 0 would conflict for the sizes that have mode 3
        // or 4.
        const PicText p = parsePicText(QStringLiteral("*12000000A"), QStringLiteral("]"));
        EXPECT_TRUE(describeHeader(p.header, picLayout(u'1', i, true))
                        .startsWith(QLatin1String(canvas::kSizes[std::size_t(i)].label) + ", "));
    }
}
