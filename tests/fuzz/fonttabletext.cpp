// Fuzz target for the reader of font tables: the first bytes pick the preset, the
// matrix, the glyphs' height and widths, the rest is the text. A table it reads whole
// must hold glyphs of exactly those sizes, and the table written of those glyphs must
// read back to the same glyphs.

#include "convert/fonttable.h"
#include "convert/fonttabledecode.h"
#include "promise.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

using fuzz::expectPromise;

namespace {

constexpr const char *kTarget = "font-table reader";
constexpr int kMaxGlyphs = 4;
// Three bytes for preset and matrix, height and glyph count, then one width byte for each possible
// glyph: the text starts at byte 7 even when fewer glyphs are used.
constexpr std::size_t kLayoutBytes = 3 + kMaxGlyphs;

// The low two bits of an input's first byte index this array, so a new order would change what
// existing inputs mean.
constexpr convert::SourcePreset kPresets[] = {convert::SourcePreset::C, convert::SourcePreset::Asm,
                                              convert::SourcePreset::Basic,
                                              convert::SourcePreset::Hex};

// Needs kLayoutBytes bytes at data. The remainders bring any byte into range: heights 1 to 20, 1
// to 4 glyphs, widths 1 to 18. A first byte of 6 gives preset 2, Basic, and, as bit 2 is set, the
// horizontal matrix.
convert::FontTableLayout layoutOf(const uint8_t *data)
{
    convert::FontTableLayout layout;
    layout.preset = kPresets[data[0] % 4];
    layout.horizontal = (data[0] >> 2) & 1;
    layout.height = 1 + data[1] % 20;
    const int count = 1 + data[2] % kMaxGlyphs;
    for (int i = 0; i < count; ++i)
        layout.widths << 1 + data[3 + i] % 18;
    return layout;
}

// The bytes of the layout that make it, in front of a table.
QByteArray layoutBytes(int preset, bool horizontal, int height, const QList<int> &widths)
{
    // Undoes layoutOf by storing sizes less one: height 12 is stored as 11, and 1 + 11 % 20 is 12
    // again. This holds only within layoutOf's ranges; width bytes without a glyph stay 0.
    QByteArray bytes(kLayoutBytes, '\0');
    bytes[0] = char(preset | (horizontal ? 4 : 0));
    bytes[1] = char(height - 1);
    bytes[2] = char(widths.size() - 1);
    for (qsizetype i = 0; i < widths.size(); ++i)
        bytes[3 + i] = char(widths[i] - 1);
    return bytes;
}

// The glyph set of the decoded glyphs, laid out by the table writer.
QString written(const QList<convert::Glyph> &glyphs, const convert::FontTableLayout &layout,
                int perLine)
{
    convert::GlyphSet set;
    set.glyphs = glyphs;
    // The glyphs get the codes 65, 66 and so on, whatever they held before; the read-back check
    // compares pictures only.
    for (qsizetype i = 0; i < set.glyphs.size(); ++i)
        set.glyphs[i].code = char32_t(65 + i);
    set.height = layout.height;
    set.fontName = QStringLiteral("Fuzz 1 px");
    set.tableName = QStringLiteral("fuzz");
    convert::FontTableOptions options;
    options.horizontal = layout.horizontal;
    options.preset = layout.preset;
    options.proportional = true;
    options.perLine = perLine;
    return convert::fontTableOf(set, options).text;
}

} // namespace

int fuzzFontTableText(const uint8_t *data, size_t size)
{
    if (size < kLayoutBytes)
        return 0;
    const convert::FontTableLayout layout = layoutOf(data);
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data + kLayoutBytes),
                                             qsizetype(size - kLayoutBytes));
    const convert::DecodedFontTable decoded = convert::decodeFontTable(text, layout);
    if (!decoded.ok()) {
        // A read that is not ok must show why: an error status, or fewer glyphs than the layout
        // has widths.
        expectPromise(decoded.glyphs.size() < layout.widths.size() || !decoded.status.ok(), kTarget,
                      "a fault comes with its words");
        return 0;
    }
    // The loop below indexes the widths by glyph, so the counts have to agree first.
    expectPromise(decoded.glyphs.size() == layout.widths.size(), kTarget,
                  "a table read whole holds every glyph of the layout");
    for (qsizetype i = 0; i < decoded.glyphs.size(); ++i) {
        const QImage &p = decoded.glyphs[i].picture;
        expectPromise(p.width() == layout.widths[i] && p.height() == layout.height, kTarget,
                      "every glyph has the layout's size");
    }
    // The same glyphs are written with two line settings, as the line breaks must not change what
    // is read back.
    for (const int perLine : {0, 3}) {
        const convert::DecodedFontTable again =
            convert::decodeFontTable(written(decoded.glyphs, layout, perLine), layout);
        expectPromise(again.ok(), kTarget, "the table written of the glyphs reads",
                      [&] { return again.status.error(); });
        // value() gives a default glyph when the second read returned too few, so a missing glyph
        // shows as a difference and not as an index out of range.
        for (qsizetype i = 0; i < decoded.glyphs.size(); ++i)
            expectPromise(again.glyphs.value(i).picture == decoded.glyphs[i].picture, kTarget,
                          "the table written of the glyphs reads back to them");
    }
    return 0;
}

// Four presets, two matrices, three heights and two line settings make 48 written tables; two
// short texts by hand follow.
QList<QByteArray> seedsFontTableText()
{
    QList<QByteArray> seeds;
    // Widths below, at and above the eight bits of a byte, and as many as kMaxGlyphs allows.
    const QList<int> widths = {5, 8, 1, 12};
    for (int preset = 0; preset < 4; ++preset) {
        for (const bool horizontal : {false, true}) {
            for (const int height : {7, 12, 16}) {
                convert::FontTableLayout layout{kPresets[preset], horizontal, height, widths};
                QList<convert::Glyph> glyphs;
                for (const int w : widths) {
                    convert::Glyph g;
                    g.picture = QImage(w, height, QImage::Format_RGB32);
                    // QImage leaves new pixels uninitialised, so the loops set each one. In the
                    // glyph 5 wide, pixel (0, 0) has the sum 5 and is white, while (1, 0) has 8, a
                    // multiple of 4, and is black.
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < w; ++x)
                            g.picture.setPixel(x, y,
                                               (x * 3 + y * 5 + w) % 4 ? 0xFFFFFFFFu : 0xFF000000u);
                    glyphs << g;
                }
                const QByteArray head = layoutBytes(preset, horizontal, height, widths);
                seeds << head + written(glyphs, layout, 0).toLatin1()
                      << head + written(glyphs, layout, 5).toLatin1();
            }
        }
    }
    // The first text has a G where a hex digit belongs. The second is one row nine pixels wide:
    // ff80 is nine 1 bits followed by seven 0 bits.
    seeds << layoutBytes(1, false, 8, {1}) + QByteArray("; glyphs\ndb 0x1G\n")
          << layoutBytes(3, true, 1, {9}) + QByteArray("ff80\n");
    return seeds;
}
