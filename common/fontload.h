#pragma once

#include "common/status.h"

#include <QRawFont>
#include <QString>

namespace fonts {

// The largest font size a table takes, in pixels.
inline constexpr int kMaxFontPixels = 255;

// A font at one size in pixels, ready to draw glyphs without anti-aliasing (for a
// bitmap font, the toolkit takes the strike nearest to the size asked for).
struct TableFont
{
    QRawFont raw;
    QString family;
    QString style;
    int pixelSize = 0;           // the size the glyphs are drawn at: a bitmap font's strike
    int askedPixelSize = 0;      // the size asked for
    QString file;                // the font file it was read from; empty for an installed font
    QString description() const; // "Terminus Medium 16 px"
    // Why the size drawn is not the size asked for; empty when they agree.
    QString sizeNote() const;
};

// An installed font by family and style (empty: the family's regular style). A family
// the toolkit does not know is a failure naming it; the toolkit never substitutes
// another font for it.
common::Result<TableFont> fontOfFamily(const QString &family, const QString &style, int pixelSize);

// The first face of a font file (.ttf, .otf, .otb, .pcf, .pcf.gz, .bdf, whatever the
// toolkit reads), drawn from the file itself: never an installed font of the same
// family. A file that cannot be read or holds no font is a failure; the message does not
// name the file, which the caller names.
common::Result<TableFont> fontOfFile(const QString &path, int pixelSize);

// Whether the file at `path` holds the font's face: the same family, style and font
// tables. An installed font does not say which file it came from; this tells its file
// from any other.
bool fileHoldsFont(const QString &path, const TableFont &font);

// What the command line's --font names: a font file when a file of that name exists,
// else a family, with its style after a colon ("Terminus:Bold").
common::Result<TableFont> fontNamed(const QString &familyOrFile, int pixelSize);

} // namespace fonts
