#pragma once

#include "common/status.h"

#include "convert/fonttable.h"

#include <QList>
#include <QString>

namespace convert {

// What a font table's text is read against: its preset, its matrix, the glyphs'
// height and the width of every glyph.
struct FontTableLayout
{
    SourcePreset preset = SourcePreset::C;
    bool horizontal = false;
    int height = 0;
    QList<int> widths;
    bool swapBits = false; // the other bit order in every byte
};

struct DecodedFontTable
{
    // The glyphs in the order of the table; the code from the glyph's comment (0 where
    // the preset has none), missing when the comment says the font lacks it.
    QList<Glyph> glyphs;
    common::Status status; // "line 12: ..." for the first fault; empty when all of it reads
    bool ok() const { return status.ok(); }
};

// Reads the glyph lines of a table as fontTableOf() lays them out (for C the lines of
// the last array, for assembler and BASIC those after the "glyphs" comment, for plain
// hex every line) back into the glyphs' pictures: every glyph starts a line, its bytes
// in the preset's format, the filler bits of whole bytes must be 0. Letters compare
// without regard to case.
DecodedFontTable decodeFontTable(const QString &text, const FontTableLayout &layout);

// What the header of a C table says: the defines and the number arrays.
struct FontTableHeader
{
    QString name;
    int first = -1;
    int last = -1;
    int count = 0;
    int height = 0;
    int width = 0; // fixed width; 0 for a proportional table
    QList<int> widths;
    QList<int> offsets;
    QList<int> ranges; // first, last, index of the first glyph, for every range
    common::Status status;
};
FontTableHeader readFontTableHeader(const QString &cText);

} // namespace convert
