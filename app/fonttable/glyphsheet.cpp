#include "app/fonttable/glyphsheet.h"

#include <QList>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {
// Where each glyph of the sheet stands: every column as wide as the widest glyph in it,
// so that the glyphs of one column line up, and a line of glass around every cell.
struct SheetLayout
{
    int across = 0;
    QList<int> columnStarts;
    QSize size;
};

SheetLayout sheetLayout(const convert::GlyphSet &glyphs, int glyphsPerRow)
{
    SheetLayout layout;
    const qsizetype count = glyphs.glyphs.size();
    if (count == 0 || glyphs.height <= 0)
        return layout;
    layout.across = int(std::min<qsizetype>(std::max(glyphsPerRow, 1), count));
    const int rows = int((count + layout.across - 1) / layout.across);
    QList<int> columnWidths(layout.across, 0);
    for (qsizetype i = 0; i < count; ++i) {
        int &w = columnWidths[i % layout.across];
        w = std::max(w, glyphs.glyphs[i].picture.width());
    }
    layout.columnStarts = QList<int>(layout.across, 1);
    for (int c = 1; c < layout.across; ++c)
        layout.columnStarts[c] = layout.columnStarts[c - 1] + columnWidths[c - 1] + 1;
    layout.size =
        QSize(layout.columnStarts.last() + columnWidths.last() + 1, rows * (glyphs.height + 1) + 1);
    return layout;
}
} // namespace

QImage glyphSheetFace(const convert::GlyphSet &glyphs, const LcdColours &colours, int glyphsPerRow)
{
    const SheetLayout layout = sheetLayout(glyphs, glyphsPerRow);
    if (layout.size.isEmpty())
        return QImage();
    QImage face(layout.size, QImage::Format_RGB32);
    face.fill(colours.glass);
    QPainter painter(&face);
    for (qsizetype i = 0; i < glyphs.glyphs.size(); ++i) {
        const QImage &picture = glyphs.glyphs[i].picture;
        const QPoint at(layout.columnStarts[i % layout.across],
                        1 + int(i / layout.across) * (glyphs.height + 1));
        painter.drawImage(at, lcdFace(picture, QImage(), colours));
    }
    return face;
}

int glyphsPerRowFor(const convert::GlyphSet &glyphs, const QRect &area, int preferred)
{
    const int count = int(std::min<qsizetype>(glyphs.glyphs.size(), kMostGlyphsPerRow));
    int best = std::max(1, std::min(preferred, count));
    int bestZoom = 0;
    for (int across = 1; across <= count; ++across) {
        const LcdGeometry shown = lcdGeometry(area, sheetLayout(glyphs, across).size);
        // A sheet too large for the room even at zoom 1 is the last choice.
        const int zoom = area.contains(shown.bezel) ? shown.zoom : 0;
        const bool nearer = std::abs(across - preferred) < std::abs(best - preferred);
        if (zoom > bestZoom || (zoom == bestZoom && nearer)) {
            best = across;
            bestZoom = zoom;
        }
    }
    return best;
}
