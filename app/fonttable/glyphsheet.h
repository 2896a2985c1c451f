#pragma once

#include "app/widgets/lcdpicturewidget.h"
#include "convert/fonttable.h"

#include <QImage>
#include <QRect>

// The glyphs of a table side by side in rows, as LCD pixels in the module's colours,
// one column and row of glass between the glyphs so that each glyph's cell shows.
// The face is for LcdPictureWidget, which draws every pixel as a square block.
QImage glyphSheetFace(const convert::GlyphSet &glyphs, const LcdColours &colours, int glyphsPerRow);

// How many glyphs a row of the sheet holds so that it shows at the largest zoom in the
// area (of those, the count nearest `preferred`), at most kMostGlyphsPerRow.
constexpr int kMostGlyphsPerRow = 64;
int glyphsPerRowFor(const convert::GlyphSet &glyphs, const QRect &area, int preferred);
