/*
 * Checks the one-bit BMP encoder and the raw row reader against each other and against Qt's own
 * BMP reader. The encoder tests look at header fields and packed rows by byte offset; the reader
 * tests write a file into a temporary folder, read its rows back and often store them as hex cells
 * in a table. A file normally holds its rows bottom up while the rows read start at the top, which
 * is why (height - 1 - r) keeps turning up. A set bit is white, and inversion turns that round.
 */
#include "bmpbuilder.h"
#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "picture/picturedecode.h"
#include "qtprint.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace canvas;

namespace {
quint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// A picture with a recognisable pattern: a diagonal, a border and a grey pixel.
QImage pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < w; ++x) {
        image.setPixel(x, 0, qRgb(0, 0, 0));
        // The line wraps at the bottom: with h = 32, x = 5 lands on row 35 % 32 = 3. The grey
        // pixels are set after it, so they stay grey where it crosses them.
        image.setPixel(x, (x * 7) % h, qRgb(0, 0, 0));
    }
    for (int y = 0; y < h; ++y)
        image.setPixel(w - 1, y, qRgb(0, 0, 0));
    image.setPixel(3, 3, qRgb(100, 100, 100)); // nearer black
    image.setPixel(4, 4, qRgb(200, 190, 180)); // nearer white
    return image;
}

// Only exact black counts, the alpha byte masked off. The dark grey pixel at (3, 3) is therefore
// not black here, and the tests name it separately as one that must be saved black.
bool blackAt(const QImage &image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}
} // namespace

TEST(BitmapSave, HeaderAndSizeForEverySize)
{
    // In the order of kSizes: 62 bytes before the rows plus stride times height, so 64 rows of 32
    // bytes give 62 + 2048 = 2110.
    const int fileSizes[] = {2110, 1086, 574, 4158, 4158, 2110, 2110};
    for (int i = 0; i < kSizeCount; ++i) {
        const LcdSize &s = kSizes[std::size_t(i)];
        const QByteArray file = encodeOneBitBitmap(pattern(s.width, s.height));
        const int stride = bmpRowStride(s.width);
        SCOPED_TRACE(s.label);
        EXPECT_EQ(file.size(), fileSizes[i]);
        EXPECT_EQ(file.left(2), QByteArray("BM"));
        EXPECT_EQ(le32(file, 2), quint32(file.size()));
        EXPECT_EQ(le16(file, 6), 0);
        EXPECT_EQ(le16(file, 8), 0);
        // The rows start after the 14-byte file header, the 40-byte info header and two palette
        // entries of 4 bytes: 14 + 40 + 8 = 62.
        EXPECT_EQ(le32(file, 10), 62u);
        EXPECT_EQ(le32(file, 14), 40u);
        EXPECT_EQ(le32(file, 18), quint32(s.width));
        EXPECT_EQ(le32(file, 22), quint32(s.height));
        EXPECT_EQ(le16(file, 26), 1);
        EXPECT_EQ(le16(file, 28), 1);
        EXPECT_EQ(le32(file, 30), 0u);
        EXPECT_EQ(le32(file, 34), quint32(stride * s.height));
        // Offset 54 is the first palette colour, black; the white one follows at 58. This order is
        // what makes a set bit white.
        for (int at : {38, 42, 46, 50, 54})
            EXPECT_EQ(le32(file, at), 0u) << at;
        EXPECT_EQ(le32(file, 58), 0x00FFFFFFu);
    }
}

TEST(BitmapSave, RowsBottomUpWithZeroFillerAndNearestColour)
{
    const QImage image = pattern(240, 64);
    const QByteArray rows = packOneBitRows(image);
    ASSERT_EQ(rows.size(), 32 * 64);
    for (int y = 0; y < 64; ++y) {
        // Picture row y lies at row 63 - y of the file. A row has 240 / 8 = 30 bytes of pixels and
        // two of filler, since BMP rows are padded to a multiple of four.
        const char *row = rows.constData() + (63 - y) * 32;
        EXPECT_EQ(row[30], 0) << y;
        EXPECT_EQ(row[31], 0) << y;
        for (int x = 0; x < 240; ++x) {
            // The leftmost pixel is the top bit: x = 10 is in byte 1 under the mask 0x80 >> 2 =
            // 0x20.
            const bool bit = uchar(row[x / 8]) & (0x80 >> (x % 8));
            const bool expectWhite = !(blackAt(image, x, y) || (x == 3 && y == 3));
            ASSERT_EQ(bit, expectWhite) << x << "," << y;
        }
    }
}

TEST(BitmapSave, TheToolkitReadsBackTheSamePicture)
{
    for (const LcdSize &s : kSizes) {
        const QImage image = pattern(s.width, s.height);
        QByteArray file = encodeOneBitBitmap(image);
        QBuffer buffer(&file);
        QImageReader reader(&buffer, "bmp");
        const QImage decoded = reader.read().convertToFormat(QImage::Format_RGB32);
        // A failed read gives a null image with another size, so this ends the test before any
        // pixel is compared.
        ASSERT_EQ(decoded.size(), image.size()) << s.label;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const bool black = blackAt(image, x, y) || (x == 3 && y == 3);
                ASSERT_EQ(blackAt(decoded, x, y), black) << s.label << " " << x << "," << y;
            }
    }
}

// GoogleTest builds a new fixture for each test, so each gets an empty folder of its own and file
// names may repeat between tests.
class RawReadTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

TEST_F(RawReadTest, SavedRowsComeBackForEverySizeWithAndWithoutInversion)
{
    for (const LcdSize &s : kSizes) {
        const QImage image = pattern(s.width, s.height);
        const QByteArray file = encodeOneBitBitmap(image);
        const QString path = writeTestFile(dir.path(), QString::fromLatin1(s.label) + ".bmp", file);
        for (bool invert : {false, true}) {
            const RawRows raw = readRawRows(path, s.width, s.height, invert);
            ASSERT_TRUE(raw.status.ok()) << raw.status.error().toStdString();
            ASSERT_EQ(raw.rows.size(), s.height);
            EXPECT_EQ(raw.header, file.left(62));
            const int stride = bmpRowStride(s.width);
            for (int r = 0; r < s.height; ++r) {
                // The top row is the last one in the file: at 240 x 64, r = 0 starts at 62 + 63 *
                // 32 = 2078. Taking width / 8 bytes leaves the filler out.
                QByteArray expected = file.mid(62 + (s.height - 1 - r) * stride, s.width / 8);
                if (invert)
                    for (char &b : expected)
                        b = char(~uchar(b));
                ASSERT_EQ(raw.rows[r], expected) << s.label << " row " << r;
            }
            // A picture reaches the rows without a file exactly as Save and Load take it.
            EXPECT_EQ(rowsOfPicture(image, s.width, s.height, invert), raw.rows) << s.label;
            QList<QStringList> table = emptyPixelRows();
            const QString text = storePixelRows(table, raw.rows);
            EXPECT_EQ(text.size(), 2 * (s.width / 8) * s.height) << s.label;
        }
    }
}

TEST_F(RawReadTest, Width240DropsTheTwoFillerBytes)
{
    BmpBuilder b;
    b.width = 240;
    b.height = 64;
    QByteArray file = b.build();
    // Mark the filler bytes so that reading them as data would show.
    for (int r = 0; r < 64; ++r) {
        file[62 + r * 32 + 30] = char(0xAB);
        file[62 + r * 32 + 31] = char(0xCD);
    }
    const RawRows raw = readRawRows(writeTestFile(dir.path(), "f.bmp", file), 240, 64, false);
    QList<QStringList> table = emptyPixelRows();
    // Cell 30 is the first one behind the 30 bytes of a row, so this text survives only if storing
    // leaves the cells beyond the width alone.
    table[0][30] = QStringLiteral("keep");
    const QString text = storePixelRows(table, raw.rows);
    // 64 rows of 30 bytes with two digits each make 3840; filler taken as data would add to the
    // length and show as "abcd".
    EXPECT_EQ(text, QString(3840, u'f'));
    EXPECT_EQ(table[0][30], QStringLiteral("keep"));
    EXPECT_TRUE(table[5][31].isEmpty());
}

TEST_F(RawReadTest, CellTextsAreTwoLowerCaseDigits)
{
    // 16 x 1 picture: bytes 0x0A and 0xFF.
    BmpBuilder b;
    b.width = 16;
    b.height = 1;
    // Pixels 4 and 6 give 00001010 = 0x0a, whose leading zero must stay in the cell; pixels 8 to
    // 15 give 0xff. Inverted, the two are 0xf5 and 0x00.
    b.bit = [](int x, int) { return x == 4 || x == 6 || x >= 8; };
    const QString path = writeTestFile(dir.path(), "a.bmp", b.build());
    struct Case
    {
        bool invert;
        const char *cell0;
        const char *cell1;
    };
    for (const Case &c : {Case{false, "0a", "ff"}, Case{true, "f5", "00"}}) {
        QList<QStringList> table = emptyPixelRows();
        storePixelRows(table, readRawRows(path, 16, 1, c.invert).rows);
        EXPECT_EQ(table[0][0], QLatin1String(c.cell0));
        EXPECT_EQ(table[0][1], QLatin1String(c.cell1));
    }
}

TEST_F(RawReadTest, AllWhiteAndAllBlackFiles)
{
    for (bool white : {true, false}) {
        BmpBuilder b;
        b.width = 128;
        b.height = 32;
        b.bit = [white](int, int) { return white; };
        const QString path = writeTestFile(dir.path(), "w.bmp", b.build());
        for (bool invert : {true, false}) {
            QList<QStringList> table = emptyPixelRows();
            const QString text = storePixelRows(table, readRawRows(path, 128, 32, invert).rows);
            // White bits are ones, so a white file reads as f and an inverted white file as 0;
            // black goes the other way. 32 rows of 16 bytes give the 1024 digits.
            const QChar digit = (white != invert) ? u'f' : u'0';
            EXPECT_EQ(text, QString(1024, digit)) << white << invert;
        }
    }
}

TEST_F(RawReadTest, TallerFileGivesItsLowestRows)
{
    BmpBuilder b;
    b.width = 128;
    b.height = 40; // 8 more rows than the LCD
    // Here y counts from the top, so the eight extra rows at the top are zero, and reading any of
    // them would show among rows that must be 0xFF.
    b.bit = [](int, int y) { return y >= 8; };
    const RawRows raw = readRawRows(writeTestFile(dir.path(), "t.bmp", b.build()), 128, 32, false);
    for (const QByteArray &row : raw.rows)
        EXPECT_EQ(row, QByteArray(16, char(0xFF)));
}

TEST_F(RawReadTest, ShortFileReadsMissingBytesAsZero)
{
    BmpBuilder b;
    b.width = 128;
    b.height = 32;
    // The first rows stored are the bottom ones, so rows 30 and 31 survive the cut. The missing
    // bytes count as 0 before the inversion, which is why row 0 comes out as 0xFF and not as 0.
    const QByteArray file = b.build().left(62 + 16 * 2); // the two bottom rows only
    const RawRows raw = readRawRows(writeTestFile(dir.path(), "s.bmp", file), 128, 32, true);
    ASSERT_TRUE(raw.status.ok());
    EXPECT_EQ(raw.rows[31], QByteArray(16, '\0'));      // 0xFF inverted
    EXPECT_EQ(raw.rows[0], QByteArray(16, char(0xFF))); // missing 0 inverted
}

TEST_F(RawReadTest, PixelDataOffsetFromTheHeaderWhenNot62)
{
    // A one-bit bitmap as many editors write it: a 124-byte header, data at 138.
    BmpBuilder b;
    b.width = 128;
    b.height = 32;
    b.infoHeaderSize = 124;
    // The rows start at 14 + 124 + 8 = 146, the 8 being the two palette entries.
    b.dataOffset = 14 + 124 + 8;
    // The pattern moves by one pixel from row to row, so a read that starts a byte or a row off
    // does not match.
    b.bit = [](int x, int y) { return (x + y) % 3 == 0; };
    const QByteArray file = b.build();
    const RawRows raw = readRawRows(writeTestFile(dir.path(), "v5.bmp", file), 128, 32, false);
    for (int r = 0; r < 32; ++r)
        ASSERT_EQ(raw.rows[r], file.mid(b.dataOffset + (31 - r) * 16, 16)) << r;

    // An offset outside the file is ignored: the read starts at 62.
    QByteArray broken = file;
    // The four bytes at offset 10 hold the start of the rows. With the longer header, byte 62
    // still lies inside that header, so row 31 below is expected to hold header bytes.
    qToLittleEndian<quint32>(999999, broken.data() + 10);
    const RawRows fallback =
        readRawRows(writeTestFile(dir.path(), "b.bmp", broken), 128, 32, false);
    EXPECT_EQ(fallback.rows[31], broken.mid(62, 16));
}

TEST_F(RawReadTest, MissingFileIsAnError)
{
    const RawRows raw = readRawRows(dir.filePath("none.bmp"), 128, 32, false);
    EXPECT_FALSE(raw.status.ok());
}

namespace {
// Load shows a file's picture as the decoder guard gives it, at the file's own size.
picture::DecodedPicture decodedAsLoadDecodes(const QString &path)
{
    return picture::decodePicture(path, {128, 32}, picture::Fit::Original);
}
} // namespace

TEST_F(RawReadTest, DecodeRefusesBadFiles)
{
    for (const BadFile &f : badBitmapFiles(128, 32)) {
        const picture::DecodedPicture d =
            decodedAsLoadDecodes(writeTestFile(dir.path(), f.name, f.bytes));
        EXPECT_TRUE(d.image.isNull()) << f.name.toStdString();
        EXPECT_FALSE(d.status.ok()) << f.name.toStdString();
    }
    EXPECT_FALSE(decodedAsLoadDecodes(dir.path()).status.ok()); // a folder
    EXPECT_FALSE(decodedAsLoadDecodes(dir.filePath("missing.bmp")).status.ok());

    // A valid file of the same size has to pass, or the refusals above would also hold for a
    // decoder that turns everything down.
    BmpBuilder good;
    good.width = 128;
    good.height = 32;
    const picture::DecodedPicture ok =
        decodedAsLoadDecodes(writeTestFile(dir.path(), "ok.bmp", good.build()));
    EXPECT_TRUE(ok.status.ok()) << ok.status.error().toStdString();
    EXPECT_EQ(ok.image.size(), QSize(128, 32));
}

TEST_F(RawReadTest, TopDownFileIsReadTopRowFirst)
{
    for (bool topDown : {false, true}) {
        BmpBuilder b;
        b.width = 128;
        b.height = 32;
        b.topDown = topDown;
        // The pattern differs top to bottom: a file read the wrong way round would have its full
        // row at 31 and its dot at row 11.
        b.bit = [](int x, int y) { return y == 0 || (x == 5 && y == 20); };
        const QString path =
            writeTestFile(dir.path(), QStringLiteral("td%1.bmp").arg(topDown), b.build());
        const RawRows raw = readRawRows(path, 128, 32, false);
        ASSERT_TRUE(raw.status.ok());
        EXPECT_EQ(raw.rows[0], QByteArray(16, char(0xFF))) << topDown;
        // Pixel 5 is the bit 0x80 >> 5 = 0x04 of the first byte.
        EXPECT_EQ(raw.rows[20].at(0), char(0x04)) << topDown;
        EXPECT_EQ(raw.rows[31], QByteArray(16, '\0')) << topDown;
        EXPECT_TRUE(raw.kind.oneBitOfSize);
        // The picture shows the right way up as well.
        const QImage shown = decodedAsLoadDecodes(path).image;
        EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu) << topDown;
    }
}
