#include "app/fonttable/glyphsheet.h"

#include <QPainter>

#include <algorithm>

QImage glyphSheetFace(const convert::GlyphSet &glyphs, const LcdColours &colours, int glyphsPerRow)
{
    const qsizetype count = glyphs.glyphs.size();
    if (count == 0 || glyphs.height <= 0)
        return QImage();
    const int across = int(std::min<qsizetype>(std::max(glyphsPerRow, 1), count));
    const int rows = int((count + across - 1) / across);
    // Every column of the sheet as wide as the widest glyph in it, so that the glyphs
    // of one character code column line up.
    QList<int> columnWidths(across, 0);
    for (qsizetype i = 0; i < count; ++i) {
        int &w = columnWidths[i % across];
        w = std::max(w, glyphs.glyphs[i].picture.width());
    }
    QList<int> columnStarts(across, 1);
    for (int c = 1; c < across; ++c)
        columnStarts[c] = columnStarts[c - 1] + columnWidths[c - 1] + 1;
    const int width = columnStarts.last() + columnWidths.last() + 1;
    const int height = rows * (glyphs.height + 1) + 1;

    QImage face(width, height, QImage::Format_RGB32);
    face.fill(colours.glass);
    QPainter painter(&face);
    for (qsizetype i = 0; i < count; ++i) {
        const QImage &picture = glyphs.glyphs[i].picture;
        const QPoint at(columnStarts[i % across], 1 + int(i / across) * (glyphs.height + 1));
        painter.drawImage(at, lcdFace(picture, QImage(), colours));
    }
    return face;
}
