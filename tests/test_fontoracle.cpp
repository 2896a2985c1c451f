// A font file is drawn as FreeType's one-bit rasteriser draws it, and as the same font
// is drawn by its installed family: every printable ASCII glyph at the small sizes where
// a threshold of anti-aliased greys would lose thin stems.
#include "convert/fonttable.h"

#include <QFile>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <memory>

using namespace convert;
using namespace fonts;

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDejaVuBold = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");

// The black pixels of a picture as rows of '#' and '.', cut to the columns from the
// first inked one to the last (an empty list for a glyph without ink), the rows counted
// from `top` rows above the baseline, which lies `baseline` rows from the picture's top.
QStringList inkOf(const QImage &picture, int baseline, int top)
{
    int first = picture.width();
    int last = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == 0xFF000000u) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    QStringList rows;
    if (last < 0)
        return rows;
    for (int y = baseline - top; y < picture.height(); ++y) {
        QString row;
        for (int x = first; x <= last; ++x)
            row += y >= 0 && picture.pixel(x, y) == 0xFF000000u ? u'#' : u'.';
        rows << row;
    }
    while (!rows.isEmpty() && !rows.last().contains(u'#'))
        rows.removeLast();
    return rows;
}

struct FreeTypeLibrary
{
    FT_Library library = nullptr;
    FreeTypeLibrary() { FT_Init_FreeType(&library); }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

// The glyph of `code` as FreeType draws it on one bit, hinted for one bit, as a picture
// whose baseline lies `baseline` rows from its top; `height` rows.
QImage freeTypeGlyph(FT_Face face, char32_t code, int baseline, int height)
{
    QImage picture(1, height, QImage::Format_RGB32);
    picture.fill(0xFFFFFFFFu);
    if (FT_Load_Char(face, code, FT_LOAD_TARGET_MONO) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
        return QImage();
    const FT_Bitmap &bitmap = face->glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0)
        return picture;
    picture = QImage(int(bitmap.width), height, QImage::Format_RGB32);
    picture.fill(0xFFFFFFFFu);
    const int top = baseline - face->glyph->bitmap_top;
    for (int r = 0; r < int(bitmap.rows); ++r) {
        const unsigned char *line = bitmap.buffer + r * bitmap.pitch;
        for (int c = 0; c < int(bitmap.width); ++c) {
            if ((line[c / 8] & (0x80 >> (c % 8))) && top + r >= 0 && top + r < height)
                picture.setPixel(c, top + r, 0xFF000000u);
        }
    }
    return picture;
}

TEST(FontFileAgainstFreeType, EveryGlyphAtSmallSizesIsFreeTypesOneBitGlyph)
{
    FreeTypeLibrary freeType;
    ASSERT_NE(freeType.library, nullptr);
    FontTableOptions o;
    o.characters = parseCharacterRanges(QStringLiteral("33-126")).value();
    o.proportional = true;
    for (const QString &file : {kDejaVu, kDejaVuBold}) {
        ASSERT_TRUE(QFile::exists(file)) << "scripts/deps.sh installs fonts-dejavu-core";
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(freeType.library, file.toLocal8Bit().constData(), 0, &face), 0);
        const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, &FT_Done_Face);
        for (const int pixels : {7, 8, 10, 12, 16}) {
            SCOPED_TRACE(file.toStdString() + " " + std::to_string(pixels) + " px");
            ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)), 0);
            const common::Result<TableFont> font = fontOfFile(file, pixels);
            ASSERT_TRUE(font.ok()) << font.error().toStdString();
            const GlyphSet drawn = drawGlyphs(font.value(), o);
            ASSERT_TRUE(drawn.status.ok());
            ASSERT_EQ(drawn.glyphs.size(), o.characters.size());
            int same = 0;
            for (const Glyph &glyph : drawn.glyphs) {
                const QImage expected =
                    freeTypeGlyph(face, glyph.code, drawn.baseline, drawn.height);
                ASSERT_FALSE(expected.isNull());
                const QStringList want = inkOf(expected, drawn.baseline, drawn.baseline);
                const QStringList got = inkOf(glyph.picture, drawn.baseline, drawn.baseline);
                EXPECT_FALSE(want.isEmpty()) << char(glyph.code);
                EXPECT_EQ(got, want) << char(glyph.code);
                same += got == want;
            }
            EXPECT_EQ(same, o.characters.size());
        }
    }
}

// The file and its installed family make the same table, byte for byte, at every size of
// the oracle above and a few more; a copy of the file elsewhere, too.
TEST(FontFileAgainstFamily, AFileMakesItsFamilysTableByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("copy.ttf"));
    ASSERT_TRUE(QFile::copy(kDejaVu, copy));
    FontTableOptions o;
    o.characters = parseCharacterRanges(QStringLiteral("32-126")).value();
    for (const int pixels : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 20, 24}) {
        SCOPED_TRACE(std::to_string(pixels) + " px");
        const common::Result<TableFont> family =
            fontOfFamily(QStringLiteral("DejaVu Sans"), QString(), pixels);
        ASSERT_TRUE(family.ok());
        const QString expected = makeFontTable(family.value(), o).text;
        ASSERT_FALSE(expected.isEmpty());
        for (const QString &file : {kDejaVu, copy}) {
            const common::Result<TableFont> font = fontOfFile(file, pixels);
            ASSERT_TRUE(font.ok());
            EXPECT_EQ(makeFontTable(font.value(), o).text, expected) << file.toStdString();
        }
    }
}

} // namespace
