/*
 * Follows the picture from pixels or stored row cells to hex text, and from there to the text sent
 * in chunks. verticalBytes reads the image and horizontalBytes the cell texts, while convertBytes
 * picks one of them by a flag; each body carries the format and the delimiter around every byte.
 * finishOutput then removes the last delimiter and adds header and footer, and reformatForSend
 * cuts a text into pieces behind a wait text. The ByteMatrix passed in is filled by the vertical
 * conversion and emptied again by a horizontal one.
 */
#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "convert/byteconvert.h"
#include "convert/reformat.h"
#include "qtprint.h"
#include "virtualpic.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace convert;

namespace {
QImage white(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QList<QStringList> rowsOf(const QStringList &cells)
{
    // The cells go into row 0 of a full-size empty table, so a caller may give no more of them
    // than a table row has columns.
    QList<QStringList> table = canvas::emptyPixelRows();
    for (int c = 0; c < cells.size(); ++c)
        table[0][c] = cells[c];
    return table;
}
} // namespace

TEST(Finish, LastDelimiterHeaderFooterAndLowerCase)
{
    struct Case
    {
        OutputFormat fmt;
        const char *expected;
    };
    // The four texts are format, delimiter, header and footer. With the delimiter ",x" the body is
    // 0xff,x0x0f,x and the finished text 0xff,x0x0f x: a blank takes the place of the last comma
    // and the x behind it stays.
    const Case cases[] = {
        {{"0x", ", ", "{", "}"}, "{0xff, 0x0f}"},
        {{"0X", ", ", "{", "}"}, "{0xff, 0x0f}"}, // upper-case format comes out lower
        {{"", "", "", ""}, "ff0f"},
        {{"0x", ",", "", ""}, "0xff,0x0f"},     // a one-character delimiter never ends the text
        {{"0x", ",x", "", ""}, "0xff,x0x0f x"}, // only the first character of the last one goes
        {{"", "", "  Const A = \"", "\"  "}, "const a = \"ff0f\""}, // outer blanks trimmed
    };
    for (const Case &c : cases) {
        // A cell stands for eight pixels, so a width of 16 and a height of 1 read just the two
        // cells ff and 0f.
        const ConvertResult body = horizontalBytes(rowsOf({"ff", "0f"}), 16, 1, c.fmt);
        ASSERT_TRUE(body.status.ok());
        EXPECT_EQ(finishOutput(body.body, c.fmt), QLatin1String(c.expected))
            << c.fmt.format.toStdString() << "|" << c.fmt.delimiter.toStdString();
    }
    // Before finishing, every byte stands behind its format and delimiter.
    EXPECT_EQ(horizontalBytes(rowsOf({"ff", "0f"}), 16, 1, {"0x", ", ", "{", "}"}).body,
              QStringLiteral("0xff, 0x0f, "));
}

TEST(Vertical, SinglePixelsAtThePageCornersAndOrder)
{
    QImage image = white(240, 64);
    image.setPixel(0, 0, qRgb(0, 0, 0));   // top of page 0, column 0 -> 01
    image.setPixel(239, 7, qRgb(0, 0, 0)); // bottom of page 0, last column -> 80
    image.setPixel(5, 63, qRgb(0, 0, 0));  // bottom of page 7 -> 80
    image.setPixel(6, 8, qRgb(1, 0, 0));   // not exactly black
    image.setPixel(7, 8, qRgb(128, 128, 128));
    ByteMatrix matrix;
    const ConvertResult r = verticalBytes(image, 240, 64, {}, matrix);
    ASSERT_TRUE(r.status.ok());
    ASSERT_EQ(r.body.size(), 240 * 8 * 2);
    // Bytes run page by page, 240 to a page, with two digits each: page 7, column 5 is byte 1685
    // and starts at digit 3370.
    auto byteAt = [&r](int page, int x) { return r.body.mid((page * 240 + x) * 2, 2); };
    EXPECT_EQ(byteAt(0, 0), QStringLiteral("01"));
    EXPECT_EQ(byteAt(0, 239), QStringLiteral("80"));
    EXPECT_EQ(byteAt(7, 5), QStringLiteral("80"));
    EXPECT_EQ(byteAt(1, 6), QStringLiteral("00"));
    EXPECT_EQ(byteAt(1, 7), QStringLiteral("00"));
    int zeros = 0;
    for (int i = 0; i < r.body.size(); i += 2)
        zeros += r.body.mid(i, 2) == QLatin1String("00");
    // Of the 1920 bytes just the three with an exactly black pixel may differ from 00, so a stray
    // bit anywhere else is caught too.
    EXPECT_EQ(zeros, 240 * 8 - 3);
    // The matrix is addressed by column first and page second, the reverse of byteAt, and gives
    // the value in decimal: 0x80 reads as 128.
    EXPECT_EQ(matrix.text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(matrix.text(239, 0), QStringLiteral("128"));
    EXPECT_EQ(matrix.text(0, 1), QStringLiteral("0"));
    EXPECT_TRUE(matrix.text(240, 0).isEmpty()); // columns beyond the LCD stay empty
}

TEST(Vertical, AllWhiteAllBlackAndUpperCaseDigits)
{
    ByteMatrix matrix;
    QImage image = white(128, 32);
    EXPECT_EQ(verticalBytes(image, 128, 32, {}, matrix).body, QString(128 * 4 * 2, u'0'));
    image.fill(Qt::black);
    // The digits are still upper case here; lower case comes with finishOutput, which these bodies
    // have not passed through.
    EXPECT_EQ(verticalBytes(image, 128, 32, {}, matrix).body, QString(128 * 4 * 2, u'F'));
    image.fill(Qt::white);
    image.setPixel(0, 1, qRgb(0, 0, 0));
    image.setPixel(0, 3, qRgb(0, 0, 0)); // bits 1 and 3: 0x0A
    EXPECT_EQ(verticalBytes(image, 128, 32, {"0x", ",", "", ""}, matrix).body.left(5),
              QStringLiteral("0x0A,"));
}

TEST(Vertical, MatchesTheDecoderForEverySize)
{
    for (const canvas::LcdSize &s : canvas::kSizes) {
        QImage image = white(s.width, s.height);
        // Modulo 5 the test comes to x + 2y, so (0,0), (5,0) and (3,1) are black. The pattern
        // shifts by two columns from row to row, which makes swapped axes or a reversed bit order
        // visible.
        for (int x = 0; x < s.width; ++x)
            for (int y = 0; y < s.height; ++y)
                if ((x * 31 + y * 17) % 5 == 0)
                    image.setPixel(x, y, qRgb(0, 0, 0));
        ByteMatrix matrix;
        const ConvertResult r = verticalBytes(image, s.width, s.height, {}, matrix);
        EXPECT_EQ(r.body.size(), s.width * s.height / 8 * 2) << s.label;
        const QImage back = VirtualPic::pictureFromVertical(r.body, s.width, s.height);
        EXPECT_EQ(back, image) << s.label;
    }
}

TEST(Horizontal, RowMajorCellTextsUnchanged)
{
    QList<QStringList> table = canvas::emptyPixelRows();
    // Each cell holds the low byte of its running number, so a cell read out of order shows. The
    // right(2) is needed from row 16 on, where 256 would otherwise print as 100.
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 16; ++c)
            table[r][c] = QStringLiteral("%1").arg(r * 16 + c, 2, 16, QChar(u'0')).right(2);
    const ConvertResult result = horizontalBytes(table, 128, 32, {});
    ASSERT_EQ(result.body.size(), 32 * 16 * 2);
    EXPECT_EQ(result.body.left(6), QStringLiteral("000102"));
    EXPECT_EQ(result.body.mid(32, 2), QStringLiteral("10")); // row 1 starts after 16 cells
    // Before any load every cell is empty: format and delimiter only.
    const ConvertResult empty =
        horizontalBytes(canvas::emptyPixelRows(), 128, 32, {"0x", ",", "", ""});
    EXPECT_EQ(empty.body, QStringLiteral("0x,").repeated(512));
}

TEST(ConvertBytes, VerticalFromThePixelsHorizontalFromTheRows)
{
    // A black canvas and rows that say otherwise: each byte matrix reads its own source.
    QImage black(16, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    QList<QStringList> rows = canvas::emptyPixelRows();
    for (int r = 0; r < 8; ++r)
        rows[r] = QStringList{"12", "3a"};
    ByteMatrix matrix;
    // The source lists the canvas, the rows, width, height and the horizontal flag. Sixteen
    // columns of one page make 16 bytes, and so do two cells in each of eight rows below.
    const ConvertResult vertical = convertBytes({black, rows, 16, 8, false}, {}, matrix);
    ASSERT_TRUE(vertical.status.ok());
    EXPECT_EQ(vertical.body, QStringLiteral("FF").repeated(16));
    EXPECT_EQ(vertical.count, 16);
    EXPECT_EQ(matrix.value(15, 0), 255);

    const ConvertResult horizontal =
        convertBytes({black, rows, 16, 8, true}, {"$", ",", "", ""}, matrix);
    ASSERT_TRUE(horizontal.status.ok());
    EXPECT_EQ(horizontal.body, QStringLiteral("$12,$3a,").repeated(8));
    EXPECT_EQ(horizontal.count, 16);
    EXPECT_TRUE(matrix.isEmpty(0, 0)); // emptied by every conversion
    EXPECT_TRUE(matrix.isEmpty(15, 0));

    // Rows too short for the width: the bytes made so far, counted, and the error.
    rows[3] = QStringList{"12"};
    // Rows 0 to 2 are complete and give 3 x 2 = 6 bytes. The single cell of row 3 is not in the
    // body, because the row is too short for 16 pixels.
    const ConvertResult cut = convertBytes({black, rows, 16, 8, true}, {}, matrix);
    EXPECT_FALSE(cut.status.ok());
    EXPECT_EQ(cut.count, 6);
    EXPECT_EQ(cut.body, QStringLiteral("123a").repeated(3));
}

TEST(Reformat, ChunksBehindTheWaitCharacter)
{
    const QString head = QStringLiteral("*02000000A");
    struct Case
    {
        int length;
        int buffer;
        QString wait;
        QList<int> chunks;
    };
    // Each case gives the text length, the chunk size, the wait text and the expected chunk
    // lengths: 70 characters in chunks of 32 leave 6 for the last. An empty text gives no chunk,
    // so the head goes out without a wait text.
    const Case cases[] = {
        {64, 32, "]", {32, 32}},    {70, 32, "]", {32, 32, 6}},
        {65, 32, "]", {32, 32, 1}}, // the last single character is sent too
        {40, 128, "]", {40}},       {8, 4, "<>", {4, 4}},
        {0, 32, "]", {}},
    };
    for (const Case &c : cases) {
        QString text;
        for (int i = 0; i < c.length; ++i)
            text += QChar(u"0123456789abcdef"[i % 16]);
        const Reformatted r = reformatForSend(text, c.buffer, c.wait, head);
        QString expected = head;
        int at = 0;
        for (int n : c.chunks) {
            expected += c.wait + text.mid(at, n);
            at += n;
        }
        EXPECT_EQ(r.sendText, expected) << c.length << "/" << c.buffer;
        // outText is the plain text without the head and the wait texts; just sendText carries
        // them.
        EXPECT_EQ(r.outText, text);
    }
    EXPECT_EQ(
        reformatForSend(QStringLiteral("00ff10a0"), 4, QStringLiteral("]"), QString()).sendText,
        QStringLiteral("]00ff]10a0"));
}

TEST(Reformat, TrimsBlanksAndLowerCasesEdits)
{
    // The outer blanks have to go before the text is cut, otherwise they would fill places in the
    // first and last chunk.
    const Reformatted r = reformatForSend(QStringLiteral("  00FFA0  "), 32, QStringLiteral("]"),
                                          QStringLiteral("*H"));
    EXPECT_EQ(r.outText, QStringLiteral("00ffa0"));
    EXPECT_EQ(r.sendText, QStringLiteral("*H]00ffa0"));
}
