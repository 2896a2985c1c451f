#pragma once

#include "common/status.h"

#include "common/fontload.h"
#include "convert/fontcharacters.h"
#include "convert/sourcetext.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace convert {

// The largest glyph: as wide as the byte matrix has columns, and rows of a whole byte.
inline constexpr int kMaxGlyphWidth = ByteMatrix::kColumns;
inline constexpr int kMaxGlyphHeight = 255;
// The most pixels a table draws, its strips with the rows above and below the glyphs
// counted: 64 million (256 characters of 255 px take about 17 million; 65,536 of 16 px
// about 11 million).
inline constexpr qint64 kMaxTablePixels = 64'000'000;

// What a font table is made of and how its text is laid out.
struct FontTableOptions
{
    QList<char32_t> characters; // ascending, without repeats (parseCharacterRanges())
    // Fixed width: every glyph as wide as fixedWidth, or as the widest glyph when 0.
    // Proportional: every glyph from its first to its last inked column and one blank
    // column after it; a glyph without ink (the space) keeps the font's advance.
    bool proportional = false;
    int fixedWidth = 0;
    int glyphHeight = 0; // rows; 0: the font's line height (ascent + descent)
    int baseline = -1;   // rows above the baseline; -1: the font's ascent
    bool horizontal = false;
    bool swapBits = false; // horizontal: the left column in bit 0; vertical: the top row in bit 7
    SourcePreset preset = SourcePreset::C;
    int perLine = 0;   // bytes a line; 0: every glyph on one line
    QString tableName; // a C identifier is made of it; empty: defaultTableName()
};

// One glyph as the LCD shows it: Format_RGB32, 0xFF000000 black on 0xFFFFFFFF white.
struct Glyph
{
    char32_t code = 0;
    QImage picture;
    bool missing = false; // the font lacks the character: this is its replacement glyph
};

// The glyphs of a font as pictures of one bit, drawn without anti-aliasing.
struct GlyphSet
{
    QList<Glyph> glyphs;
    int height = 0;
    int baseline = 0;              // rows above the baseline
    QString fontName;              // "Terminus Medium 16 px"
    QString tableName;             // the C identifier of the table
    bool emptyReplacement = false; // the font's replacement glyph has no ink
    // What the table holds other than asked: a size the font lacks, ink cut off by a
    // given width. Said in the header, the window's status and on standard error.
    QStringList warnings;
    common::Status status;
};

// Why the options' glyph height and baseline do not fit the font (the baseline below the
// glyph), or success.
common::Status checkGlyphBox(const fonts::TableFont &font, const FontTableOptions &options);

// Draws every character of the options with the font's own glyphs (never another
// font's), each at its origin on the baseline, without anti-aliasing; a pixel is black
// when its grey is below the middle.
GlyphSet drawGlyphs(const fonts::TableFont &font, const FontTableOptions &options);

// The marker that starts a comment in a preset's text ("//", ";", "rem"); empty for the
// presets without comments. The table writes it with a blank after it, and its reader
// finds the comments by it.
QString commentMarker(SourcePreset preset);

// Bytes one glyph takes: vertical, its columns times its pages of 8 rows; horizontal,
// its rows times its bytes of 8 columns.
int glyphBytes(int width, int height, bool horizontal);

// The table text of the glyphs in the options' matrix and preset. The bytes of each
// glyph come from verticalBytes() or horizontalBytes() and are laid out by
// sourceText() with the preset's presetForm(); every glyph starts a line, with its
// character in a comment for C and assembler. Before them, for C, assembler and BASIC,
// a header in comments (the font, the characters, the matrix, the height, the width or
// widths, characters the font lacks) and what firmware needs to find a glyph: for C
// the first and last character, the height and the width as defines and, for a
// proportional font, the width and the offset of every glyph as arrays; for a table
// with gaps, its ranges (first, last, index of the first glyph). Plain hex holds the
// glyphs only.
struct FontTable
{
    GlyphSet glyphs;
    QList<int> offsets; // where every glyph's bytes start
    int bytes = 0;
    QString text;
    common::Status status;
};
FontTable fontTableOf(const GlyphSet &glyphs, const FontTableOptions &options);

// drawGlyphs() and fontTableOf() in one: what the window and tavrel-convert write.
FontTable makeFontTable(const fonts::TableFont &font, const FontTableOptions &options);

// "terminus_16": the family and size as a C identifier in lower case.
QString defaultTableName(const fonts::TableFont &font);

// A line of text as the LCD shows it set in the table's glyphs, side by side from the
// left; characters the table lacks are left out and listed.
struct SampleLine
{
    QImage picture; // at least one column wide, the glyphs' height; null when memory fails
    QList<char32_t> notInTable;
};
SampleLine sampleLine(const GlyphSet &glyphs, const QString &text);

} // namespace convert
