/*
 * Turns chosen characters of a font into a glyph table in source form, and sets a sample text from
 * the same glyphs. makeFontTable() runs two stages: drawGlyphs() measures, draws and thresholds a
 * strip per character and cuts it to its final width, then fontTableOf() converts the pictures to
 * bytes and puts comments, defines, number lists and data in order. The GlyphSet between them
 * carries a status, so a refusal in the first stage reaches the table. Both stages need the same
 * options, since the second describes widths the first has already cut.
 */
#include "convert/fonttable.h"

#include "common/characters.h"
#include "convert/byteconvert.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace convert {

namespace {

// After the threshold in drawCharacter() a strip holds only these two values, and columnsOf() pads
// with white, so pixelRowsOf() can test for exact black.
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr int kNumbersPerLine = 16;

// One character drawn on a strip wide enough for all of its ink, the origin at
// column `origin` on the baseline; its ink spans columns [inkLeft, inkRight) from the
// origin (both 0 without ink).
struct Drawn
{
    char32_t code = 0;
    bool missing = false;
    QImage strip;
    int origin = 0;
    int advance = 0;
    // Negative when ink lies left of the origin: with origin 4 and ink in strip columns 3 to 9,
    // inkLeft is -1 and inkRight is 6.
    int inkLeft = 0;
    int inkRight = 0;
    bool inkCutOff = false; // ink above the glyph's top row or below its last
    bool hasInk() const { return inkRight > inkLeft; }
};

// Where a character is drawn on its strip: its glyph, the strip's width and the rows
// above and below the glyph for whatever ink lies outside it, so that a cut is seen
// (they are dropped after the threshold).
struct StripBox
{
    quint32 glyph = 0;
    bool missing = false;
    int advance = 0;
    int origin = 0;
    int width = 0;
    int above = 0;
    int below = 0;
    // Counted in 64 bits because drawGlyphs() adds this up over the whole character list before
    // comparing the sum with the budget.
    qint64 pixels(int height) const { return qint64(width) * (above + height + below); }
};

// Measures without drawing, so that the cost of a table is known first. The bounding rectangle's y
// axis runs down from the baseline, so ink above the baseline has a negative top.
StripBox stripBoxOf(const QRawFont &raw, char32_t code, int height, int baseline)
{
    StripBox b;
    b.missing = !raw.supportsCharacter(code);
    const QList<quint32> indexes = raw.glyphIndexesForString(QString::fromUcs4(&code, 1));
    // An empty index list also falls back to glyph 0, but missing stays false there, so that
    // character is drawn by itself and not through the shared replacement.
    b.glyph = b.missing || indexes.isEmpty() ? 0 : indexes.first();
    const QList<QPointF> advances = raw.advancesForGlyphIndexes({b.glyph});
    // A damaged font may give any box: every extent is held to what a strip can be.
    constexpr int kMostColumns = 4 * kMaxGlyphWidth;
    // Converting NaN or a double beyond the int range to int is undefined, so the value is tested
    // and clamped before the cast; negative extents become 0.
    const auto held = [](double v) {
        return std::isfinite(v) ? int(std::clamp(v, 0.0, double(kMostColumns))) : 0;
    };
    b.advance = advances.isEmpty() ? 0 : held(std::round(advances.first().x()));
    const QRectF box = raw.boundingRect(b.glyph);
    // One spare column is kept left of the ink: a left edge of -2.3 gives ceil(2.3) + 1 = 4. A box
    // that starts right of the origin is held to 0 and gives 1.
    b.origin = held(std::ceil(-box.left())) + 1;
    const int right = std::max(b.advance, held(std::ceil(box.right())));
    // With origin 4, advance 8 and ink up to 9.2, right is 10 and the strip is 16 columns wide,
    // the last two of them spare.
    b.width = b.origin + right + 2;
    const auto rows = [](double v) {
        return std::isfinite(v) ? int(std::clamp(v, 0.0, double(kMaxGlyphHeight))) : 0;
    };
    // With baseline 12 and a box top of -14.2, 2.2 rows stick out and above becomes 3; a top of
    // -10 gives a negative number, which is held to 0.
    b.above = rows(std::ceil(-(baseline + box.top())));
    // Baseline 12, bottom 3.5 and height 14 give ceil(15.5) - 14 = 2 rows below the glyph.
    b.below = rows(std::ceil(baseline + box.bottom()) - height);
    return b;
}

// The character drawn, or nothing when its strip cannot be had (memory).
std::optional<Drawn> drawCharacter(const QRawFont &raw, char32_t code, const StripBox &b,
                                   int height, int baseline)
{
    Drawn d;
    d.code = code;
    d.missing = b.missing;
    d.advance = b.advance;
    d.origin = b.origin;
    const quint32 glyph = b.glyph;
    const int width = b.width;
    const int above = b.above;
    const int below = b.below;

    QImage strip(width, above + height + below, QImage::Format_RGB32);
    if (strip.isNull())
        return std::nullopt;
    // A new QImage has uninitialised pixels, which the threshold would otherwise read as ink.
    strip.fill(kWhite);
    {
        // The block ends the painter before the rows are read and rewritten through scanLine().
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(Qt::black);
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes({glyph});
        // The run is placed by its baseline point. Moving it down by the extra rows makes the
        // glyph's own top row land on strip row `above`, where the copy below starts.
        run.setPositions({QPointF(d.origin, above + baseline)});
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    // The threshold: whatever grey the engine gives becomes black or white.
    int first = width;
    // Stays -1 when no kept row has ink; inkLeft and inkRight then remain 0 and hasInk() is false.
    int last = -1;
    for (int y = 0; y < strip.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(strip.scanLine(y));
        // Only kept rows count towards the ink span. A glyph with ink in the dropped rows alone
        // therefore has no ink, yet still sets inkCutOff and gets its warning.
        const bool kept = y >= above && y < above + height;
        for (int x = 0; x < width; ++x) {
            const bool black = qGray(line[x]) < 128;
            line[x] = black ? kBlack : kWhite;
            if (black && !kept)
                d.inkCutOff = true;
            if (black && kept) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (last >= 0) {
        d.inkLeft = first - d.origin;
        d.inkRight = last + 1 - d.origin;
    }
    // From here on the strip has exactly `height` rows. The copy is a second allocation and can
    // come back null like the first.
    d.strip = above + below > 0 ? strip.copy(0, above, width, height) : strip;
    if (d.strip.isNull())
        return std::nullopt;
    return d;
}

// Columns [from, from + width) of the strip, white where the strip has none.
QImage columnsOf(const QImage &strip, int from, int width)
{
    QImage glyph(width, strip.height(), QImage::Format_RGB32);
    glyph.fill(kWhite);
    for (int y = 0; y < strip.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(strip.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(glyph.scanLine(y));
        // A failed allocation shows as a null image, whose scanLine() is null; drawGlyphs() tests
        // for the null picture returned here.
        if (out == nullptr)
            return QImage();
        for (int x = 0; x < width; ++x) {
            // May fall outside the strip on either side: from 3 with width 10 on a strip of 9
            // columns copies columns 3 to 8 and leaves the last four white.
            const int sx = from + x;
            if (sx >= 0 && sx < strip.width())
                out[x] = in[sx];
        }
    }
    return glyph;
}

// The cells of a glyph as a loaded file's rows hold them with "Load inverted" ticked:
// two lower-case hex digits for every 8 columns, the MSB the left one, a 1 bit black.
QList<QStringList> pixelRowsOf(const QImage &glyph)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    const int bytesPerRow = (glyph.width() + 7) / 8;
    QList<QStringList> rows(glyph.height());
    for (int y = 0; y < glyph.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(glyph.constScanLine(y));
        QStringList &cells = rows[y];
        cells.reserve(bytesPerRow);
        for (int c = 0; c < bytesPerRow; ++c) {
            int byte = 0;
            // The second bound ends a partly filled last byte: in a glyph 10 columns wide, byte 1
            // takes columns 8 and 9 into bits 7 and 6, and its low six bits stay 0.
            for (int k = 0; k < 8 && 8 * c + k < glyph.width(); ++k) {
                if ((line[8 * c + k] & 0xFFFFFF) == 0)
                    byte |= 0x80 >> k;
            }
            const QChar pair[2] = {QChar(kDigits[byte >> 4]), QChar(kDigits[byte & 15])};
            cells << QString(pair, 2);
        }
    }
    return rows;
}

// What starts a comment line of a preset's table: its marker and a blank.
QString commentStart(SourcePreset preset)
{
    // An empty marker gets no blank, because fontTableOf() takes an empty result as the sign to
    // write no comments at all.
    const QString marker = commentMarker(preset);
    return marker.isEmpty() ? marker : marker + u' ';
}

// How the bytes of a glyph are laid out, on two comment lines.
QStringList matrixNote(bool horizontal, bool swapBits)
{
    if (horizontal)
        return {QStringLiteral("Horizontal bytes (T6963C, SED1330): every glyph row by row from "
                               "the top,"),
                QStringLiteral("each row in bytes of 8 columns from the left, the %1 the left "
                               "column; a row's last byte is filled with 0 bits")
                    .arg(swapBits ? QStringLiteral("LSB") : QStringLiteral("MSB"))};
    return {QStringLiteral("Vertical bytes (KS0108): every glyph page by page, 8 rows a page, "
                           "the top page first,"),
            QStringLiteral("each page column by column from the left, bit %1 the top row; rows "
                           "below the glyph are 0 bits")
                .arg(swapBits ? 7 : 0)};
}

// Decimal numbers, kNumbersPerLine (or perLine) a line, as the preset writes data.
QStringList numberLines(const QList<int> &numbers, SourcePreset preset, int perLine)
{
    const int each = perLine > 0 ? perLine : kNumbersPerLine;
    // Decided over the whole list, so that every line of an assembler list has entries of one
    // size: widths 8 and 12 stay db, while offsets 0, 10 and 300 all become dw.
    const bool words = std::any_of(numbers.begin(), numbers.end(), [](int n) { return n > 255; });
    QStringList lines;
    for (qsizetype first = 0; first < numbers.size(); first += each) {
        QStringList parts;
        for (qsizetype i = first; i < std::min<qsizetype>(first + each, numbers.size()); ++i)
            parts << QString::number(numbers[i]);
        // Only the list's last line goes without a closing comma: 20 numbers at 16 a line give one
        // line ending in a comma and one of four numbers without.
        const bool last = first + each >= numbers.size();
        switch (preset) {
        case SourcePreset::C:
        case SourcePreset::Xbm:
        case SourcePreset::Arduino:
            lines << QStringLiteral("    ") + parts.join(QLatin1String(", ")) +
                         (last ? QString() : QStringLiteral(","));
            break;
        case SourcePreset::Asm:
            lines << (words ? QStringLiteral("dw ") : QStringLiteral("db ")) + parts.join(u',');
            break;
        case SourcePreset::Basic:
            lines << QStringLiteral("data ") + parts.join(u',');
            break;
        case SourcePreset::None:
        case SourcePreset::Hex:
            break;
        }
    }
    return lines;
}

// The C type that holds every number of the list.
QString cTypeFor(const QList<int> &numbers)
{
    // For an empty list max_element() returns the end iterator, which must not be read, so 0
    // stands in.
    const int most = numbers.isEmpty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
    if (most <= 255)
        return QStringLiteral("unsigned char");
    if (most <= 65535)
        return QStringLiteral("unsigned short");
    return QStringLiteral("unsigned long");
}

// A list of numbers with its title: a C array or data lines under a comment.
QStringList numberBlock(const QString &title, const QString &arrayName, const QList<int> &numbers,
                        const FontTableOptions &options)
{
    QStringList lines;
    const QString comment = commentStart(options.preset);
    lines << comment + title;
    if (options.preset == SourcePreset::C) {
        lines << QStringLiteral("static const %1 %2[] = {").arg(cTypeFor(numbers), arrayName);
        lines << numberLines(numbers, options.preset, options.perLine);
        lines << QStringLiteral("};");
    } else {
        lines << numberLines(numbers, options.preset, options.perLine);
    }
    return lines;
}

// Builds everything that comes before the glyph data. The descriptive comments must stay first and
// unbroken, because fontTableOf() places the include guard by skipping the leading lines that
// start with the comment marker. The glyphs are taken to be in ascending order of code, since the
// first and last ones become the FIRST and LAST defines.
QStringList headerLines(const GlyphSet &set, const QList<int> &offsets, int bytes,
                        const FontTableOptions &options)
{
    const QString comment = commentStart(options.preset);
    const QString &name = set.tableName;
    QList<char32_t> codes;
    QList<int> widths;
    QStringList missing;
    for (const Glyph &g : set.glyphs) {
        codes << g.code;
        widths << g.picture.width();
        if (g.missing)
            missing << characterName(g.code);
    }
    const int pages = (set.height + 7) / 8;
    const QString height = options.horizontal ? QStringLiteral("height %1").arg(set.height)
                                              : QStringLiteral("height %1 (%2 %3)")
                                                    .arg(set.height)
                                                    .arg(pages)
                                                    .arg(pages == 1 ? "page" : "pages");
    const QString baseline = QStringLiteral("%1 rows above the baseline").arg(set.baseline);
    // In a fixed-width table all pictures have one size, so the first width speaks for all and the
    // division is exact: 320 bytes for 10 glyphs give 32. The max() keeps an empty set from
    // dividing by zero.
    QString shape;
    if (options.proportional)
        shape = QStringLiteral("Proportional, %1, %2: %3 bytes in all")
                    .arg(height, baseline)
                    .arg(bytes);
    else
        shape = QStringLiteral("Fixed width %1, %2, %3: %4 bytes a glyph")
                    .arg(widths.value(0))
                    .arg(height, baseline)
                    .arg(bytes / std::max<qsizetype>(1, set.glyphs.size()));

    QStringList lines;
    lines << comment + QStringLiteral("%1: %2, %3 glyphs, characters %4")
                           .arg(name, set.fontName)
                           .arg(set.glyphs.size())
                           .arg(rangeText(codes));
    for (const QString &note : matrixNote(options.horizontal, options.swapBits))
        lines << comment + note;
    lines << comment + shape;
    for (const QString &warning : set.warnings)
        lines << comment + QStringLiteral("Note: ") + warning;
    if (!missing.isEmpty())
        lines << comment + QStringLiteral("Not in the font, drawn as its replacement glyph%1: %2")
                               .arg(set.emptyReplacement ? QStringLiteral(" (which is empty)")
                                                         : QString(),
                                    missing.join(QLatin1String(", ")));

    // A glyph's index is firstIndex + code - first of its run. For 32-126,176 the first run fills
    // indexes 0 to 94, so 176 has index 95. With a single run the first code is enough and no list
    // is written.
    const QList<CharacterRange> ranges = rangesOf(codes);
    if (options.preset == SourcePreset::C) {
        const QString macro = name.toUpper();
        lines << QStringLiteral("#define %1_FIRST %2").arg(macro).arg(codes.value(0));
        lines << QStringLiteral("#define %1_LAST %2").arg(macro).arg(codes.value(codes.size() - 1));
        lines << QStringLiteral("#define %1_COUNT %2").arg(macro).arg(codes.size());
        lines << QStringLiteral("#define %1_HEIGHT %2").arg(macro).arg(set.height);
        if (!options.proportional) {
            lines << QStringLiteral("#define %1_WIDTH %2").arg(macro).arg(widths.value(0));
            lines << QStringLiteral("#define %1_BYTES %2")
                         .arg(macro)
                         .arg(glyphBytes(widths.value(0), set.height, options.horizontal));
        }
        if (ranges.size() > 1)
            lines << QStringLiteral("#define %1_RANGES %2").arg(macro).arg(ranges.size());
    }
    if (ranges.size() > 1) {
        QList<int> triples;
        for (const CharacterRange &r : ranges)
            triples << int(r.first) << int(r.last) << r.firstIndex;
        // Three numbers a line put each range on its own line, whatever perLine the options ask
        // for.
        FontTableOptions threeALine = options;
        threeALine.perLine = 3;
        lines << numberBlock(
            QStringLiteral("ranges: first character, last character, index of its glyph"),
            name + QStringLiteral("_ranges"), triples, threeALine);
    }
    // Fixed-width glyphs start at index times the bytes of a glyph; proportional ones differ in
    // size and need both lists to be found.
    if (options.proportional) {
        lines << numberBlock(QStringLiteral("widths: the columns of every glyph"),
                             name + QStringLiteral("_widths"), widths, options);
        lines << numberBlock(QStringLiteral("offsets: where every glyph's bytes start"),
                             name + QStringLiteral("_offsets"), offsets, options);
    }
    if (options.preset != SourcePreset::C)
        lines << comment + QStringLiteral("glyphs");
    return lines;
}

// The glyph's bytes as Convert writes them: the vertical or the horizontal conversion
// of the glyph's picture, padded to whole bytes.
ConvertResult bytesOfGlyph(const QImage &picture, const FontTableOptions &options,
                           const OutputFormat &fmt, ByteMatrix &matrix)
{
    // The horizontal conversion takes rows of hex cells, as from a loaded file, so the picture is
    // turned into them first; the vertical one takes the picture itself.
    if (options.horizontal)
        return horizontalBytes(pixelRowsOf(picture), picture.width(), picture.height(), fmt,
                               options.swapBits);
    return verticalBytes(picture, picture.width(), picture.height(), fmt, matrix, options.swapBits);
}

// The rows of every glyph and the rows above the baseline: the options', else the font's.
struct GlyphBox
{
    int height = 0;
    int baseline = 0;
};

GlyphBox glyphBoxOf(const QRawFont &raw, const FontTableOptions &options)
{
    // Ascent and descent are rounded separately, so the default baseline is exactly the part of
    // the height above it: 11.6 and 3.4 give baseline 12 and height 12 + 3 = 15.
    const int ascent = int(std::lround(raw.ascent()));
    const int lineHeight = ascent + int(std::lround(raw.descent()));
    // A height of 0 means the font's own, but a baseline of 0 is a valid choice, so only a
    // negative one falls back to the ascent.
    return {options.glyphHeight > 0 ? options.glyphHeight : std::max(1, lineHeight),
            options.baseline >= 0 ? options.baseline : ascent};
}

} // namespace

// Works from the size alone, and the offsets hold only while this agrees with what the conversions
// write. A glyph of 10 columns and 12 rows takes 2 * 12 = 24 bytes horizontally and 10 * 2 = 20
// vertically. The horizontal product relies on the division by 8 coming first.
int glyphBytes(int width, int height, bool horizontal)
{
    return horizontal ? (width + 7) / 8 * height : width * ((height + 7) / 8);
}

// Joins family and size in lower case before cIdentifier() makes a name of it: "Some Sans" at 16
// px goes in as "some sans_16". drawGlyphs() uses it when the options' name is blank.
QString defaultTableName(const fonts::TableFont &font)
{
    return cIdentifier(QStringLiteral("%1_%2").arg(font.family).arg(font.pixelSize).toLower());
}

// Settles height and baseline the same way drawGlyphs() does, without drawing, so settings can be
// checked cheaply. The font is tested first because the box may come from its metrics.
common::Status checkGlyphBox(const fonts::TableFont &font, const FontTableOptions &options)
{
    if (!font.raw.isValid())
        return common::Status::failure(QStringLiteral("no font"));
    const GlyphBox box = glyphBoxOf(font.raw, options);
    if (box.height > kMaxGlyphHeight)
        return common::Status::failure(
            QStringLiteral("the glyphs are %1 rows high; a table takes %2 at most")
                .arg(box.height)
                .arg(kMaxGlyphHeight));
    // A baseline equal to the height passes: all rows then lie above it. The two messages differ
    // because a small glyphHeight alone can put the font's own baseline out of range.
    if (box.baseline > box.height)
        return common::Status::failure(
            options.baseline >= 0
                ? QStringLiteral("the baseline %1 lies below the glyph height %2")
                      .arg(box.baseline)
                      .arg(box.height)
                : QStringLiteral("the font's baseline %1 lies below the glyph height %2")
                      .arg(box.baseline)
                      .arg(box.height));
    return common::Status::success();
}

// Goes over the characters in passes: measure all strips, draw them, find the common width, cut
// the pictures. Each pass needs the whole result of the one before, so they cannot be merged. A
// failure comes back in the set's status with no glyphs, though names and height may already be
// filled in.
GlyphSet drawGlyphs(const fonts::TableFont &font, const FontTableOptions &options)
{
    GlyphSet set;
    set.fontName = font.description();
    set.tableName =
        cIdentifier(options.tableName.trimmed().isEmpty() ? defaultTableName(font)
                                                          : options.tableName.trimmed());
    const QRawFont &raw = font.raw;
    if (!raw.isValid()) {
        set.status = common::Status::failure(QStringLiteral("no font"));
        return set;
    }
    if (options.characters.isEmpty()) {
        set.status = common::Status::failure(QStringLiteral("no characters given"));
        return set;
    }
    // Bounds the height before any strip is measured with it.
    if (const common::Status fits = checkGlyphBox(font, options); !fits.ok()) {
        set.status = fits;
        return set;
    }
    const GlyphBox box = glyphBoxOf(raw, options);
    set.height = box.height;
    set.baseline = box.baseline;
    if (const QString note = font.sizeNote(); !note.isEmpty())
        set.warnings << note;

    // Every strip is measured before any is drawn: a table past the budget is refused
    // with its size instead of taking the machine's memory.
    QList<StripBox> strips;
    strips.reserve(options.characters.size());
    // Every character counts, a lacking one too: each keeps a glyph of its own.
    qint64 pixels = 0;
    for (const char32_t code : options.characters) {
        strips << stripBoxOf(raw, code, set.height, set.baseline);
        pixels += strips.last().pixels(set.height);
    }
    if (pixels > kMaxTablePixels) {
        // The pixel count is rounded up, so 1,000,001 shows as 2 million and a small excess is not
        // hidden by the division.
        set.status = common::Status::failure(
            QStringLiteral("a table of %1 characters %2 rows high draws %3 million pixels; a "
                           "table draws %4 million at most")
                .arg(options.characters.size())
                .arg(set.height)
                .arg((pixels + 999'999) / 1'000'000)
                .arg(kMaxTablePixels / 1'000'000));
        return set;
    }
    // Drops the glyphs cut so far, so a failed set does not hold part of a table.
    const auto outOfMemory = [&set] {
        set.status = common::Status::failure(QStringLiteral("it needs more memory than allowed"));
        set.glyphs.clear();
        return set;
    };

    QList<Drawn> drawn;
    drawn.reserve(options.characters.size());
    std::optional<Drawn> replacement;
    for (qsizetype i = 0; i < options.characters.size(); ++i) {
        const char32_t code = options.characters[i];
        // Glyph 0, the replacement, is drawn once for every character the font lacks.
        if (strips[i].missing) {
            if (!replacement)
                replacement = drawCharacter(raw, code, strips[i], set.height, set.baseline);
            if (!replacement)
                return outOfMemory();
            // Only the code differs between characters the font lacks; the measures, the picture
            // and the missing flag come from the shared drawing.
            Drawn d = *replacement;
            d.code = code;
            drawn << d;
            set.emptyReplacement = !d.hasInk();
        } else {
            std::optional<Drawn> d = drawCharacter(raw, code, strips[i], set.height, set.baseline);
            if (!d)
                return outOfMemory();
            drawn << *d;
        }
    }

    int fixedWidth = options.fixedWidth;
    int shift = 0; // columns left of the origin that some glyph inks (an italic, say)
    // The shift must be final before widths are measured, hence two loops. A glyph with advance 8,
    // inkLeft -1 and inkRight 9 makes the shift 1 and the width 1 + max(8, 9) = 10. A width given
    // in the options is kept as it is.
    if (!options.proportional) {
        for (const Drawn &d : drawn)
            shift = std::max(shift, d.hasInk() ? -d.inkLeft : 0);
        if (fixedWidth <= 0) {
            for (const Drawn &d : drawn)
                fixedWidth = std::max(fixedWidth, shift + std::max(d.advance, d.inkRight));
            fixedWidth = std::max(fixedWidth, 1);
        }
    }
    QStringList cut;
    QStringList cutRows;
    set.glyphs.reserve(drawn.size());
    for (Drawn &d : drawn) {
        if (d.inkCutOff)
            cutRows << characterName(d.code);
        // With a given width of 8, the glyph with shift 1 and inkRight 9 would need 10 columns; it
        // is cut and named in a warning, not refused.
        if (!options.proportional && d.hasInk() && shift + d.inkRight > fixedWidth)
            cut << characterName(d.code);
        Glyph g;
        g.code = d.code;
        g.missing = d.missing;
        // Fixed-width pictures all start `shift` columns left of the origin, so every glyph has
        // its origin in the same column. Proportional ones are trimmed to their ink plus one blank
        // column at the right: inkLeft 1 and inkRight 6 give 6 columns. Without ink, as for a
        // space, the advance is kept, and at least one column.
        if (!options.proportional)
            g.picture = columnsOf(d.strip, d.origin - shift, fixedWidth);
        else if (d.hasInk())
            g.picture = columnsOf(d.strip, d.origin + d.inkLeft, d.inkRight - d.inkLeft + 1);
        else
            g.picture = columnsOf(d.strip, d.origin, std::max(d.advance, 1));
        d.strip = QImage(); // the glyph holds what is kept of it
        if (g.picture.isNull())
            return outOfMemory();
        if (g.picture.width() > kMaxGlyphWidth) {
            set.status = common::Status::failure(
                QStringLiteral("the glyph of %1 is %2 columns wide; a table takes %3 at "
                               "most")
                    .arg(characterName(d.code))
                    .arg(g.picture.width())
                    .arg(kMaxGlyphWidth));
            set.glyphs.clear();
            return set;
        }
        set.glyphs << g;
    }
    if (!cutRows.isEmpty())
        set.warnings << QStringLiteral("the height of %1 %2 (%3 above the baseline) cuts off ink "
                                       "of %4")
                            .arg(set.height)
                            .arg(set.height == 1 ? "row" : "rows")
                            .arg(set.baseline)
                            .arg(cutRows.join(QLatin1String(", ")));
    if (!cut.isEmpty())
        set.warnings << QStringLiteral("the width of %1 %2 cuts off ink of %3")
                            .arg(fixedWidth)
                            .arg(fixedWidth == 1 ? "column" : "columns")
                            .arg(cut.join(QLatin1String(", ")));
    return set;
}

// Writes the table from glyphs already drawn; a failed set only hands its status on. The sizes are
// added up before any text is made, because the offsets list stands ahead of the glyph data.
FontTable fontTableOf(const GlyphSet &glyphs, const FontTableOptions &options)
{
    FontTable table;
    table.glyphs = glyphs;
    if (!glyphs.status.ok()) {
        table.status = glyphs.status;
        return table;
    }
    for (const Glyph &g : glyphs.glyphs) {
        // Taken before the glyph's own bytes are added: vertical glyphs 5, 3 and 6 columns wide
        // and 16 rows high take 10, 6 and 12 bytes, so the offsets are 0, 10 and 16 and the total
        // is 28.
        table.offsets << table.bytes;
        table.bytes += glyphBytes(g.picture.width(), g.picture.height(), options.horizontal);
    }

    const SourceForm preset = presetForm(options.preset);
    // The copy loses header and footer because sourceText() runs once per glyph, while the array
    // is opened and closed only once. The untouched preset still supplies the footer at the end.
    SourceForm form = preset;
    form.texts.header.clear();
    form.texts.footer.clear();
    const OutputFormat &fmt = form.texts;
    const QString comment = commentStart(options.preset);
    // What ends a glyph's last line when the next glyph goes on in the same list.
    const QString joiner =
        form.delimiterAtLineEnd ? lowerCased(common::trimBlanks(fmt.delimiter)) : QString();

    // Plain hex is the bytes alone: no header, no comments.
    QStringList lines = comment.isEmpty()
                            ? QStringList()
                            : headerLines(glyphs, table.offsets, table.bytes, options);
    if (options.preset == SourcePreset::C)
        lines << cArrayHeader(glyphs.tableName);
    ByteMatrix matrix;
    for (qsizetype i = 0; i < glyphs.glyphs.size(); ++i) {
        const Glyph &g = glyphs.glyphs[i];
        const ConvertResult bytes = bytesOfGlyph(g.picture, options, fmt, matrix);
        if (!bytes.status.ok()) {
            table.status = bytes.status;
            return table;
        }
        // Set anew for each glyph: without a perLine in the options a glyph goes on one line, and
        // proportional glyphs differ in byte count.
        form.perLine = options.perLine > 0 ? options.perLine : bytes.count;
        QStringList glyphLines = sourceText(bytes.body, bytes.count, form).split(u'\n');
        glyphLines.removeLast(); // the text ends in a line break
        // Added before the character's name: when a glyph fits on one line, first() and last() are
        // the same line, and a joiner added later would end up inside the comment. The last glyph
        // gets none.
        if (i + 1 < glyphs.glyphs.size())
            glyphLines.last() += joiner;
        if (!comment.isEmpty() && options.preset != SourcePreset::Basic)
            glyphLines.first() += u' ' + comment + characterName(g.code) +
                                  (g.missing ? QStringLiteral(", not in the font") : QString());
        lines << glyphLines;
    }
    if (options.preset == SourcePreset::C) {
        lines << common::trimBlanks(preset.texts.footer);
        // A header a program may include from several files and more than once: the
        // guard behind the comments that describe the table.
        const QString guard = glyphs.tableName.toUpper() + QStringLiteral("_H");
        // Counts the leading comment lines, which headerLines() puts first. Both inserts use the
        // same index, so the #ifndef, inserted second, lands above the #define.
        qsizetype at = 0;
        while (at < lines.size() && lines[at].startsWith(comment))
            ++at;
        lines.insert(at, QStringLiteral("#define ") + guard);
        lines.insert(at, QStringLiteral("#ifndef ") + guard);
        lines << QStringLiteral("#endif");
    }
    table.text = lines.join(u'\n') + u'\n';
    return table;
}

// Runs both stages and turns an exception into a status. The catch is for containers and strings
// that cannot grow; an image that cannot be allocated comes back null and is handled in
// drawGlyphs().
FontTable makeFontTable(const fonts::TableFont &font, const FontTableOptions &options)
{
    // The pixel budget keeps a table's memory small; an allocation that fails anyway
    // (under a memory limit) refuses the table instead of ending the program.
    try {
        return fontTableOf(drawGlyphs(font, options), options);
    } catch (const std::bad_alloc &) {
        FontTable table;
        table.status = common::Status::failure(QStringLiteral("it needs more memory than allowed"));
        return table;
    }
}

// Sets the text in the table's own glyphs, side by side without extra spacing, so it shows the
// widths the table has. Characters the table lacks take no room and are listed once each, in the
// order they first appear.
SampleLine sampleLine(const GlyphSet &glyphs, const QString &text)
{
    // Points into the caller's glyph list, which must not change while the line is being built.
    QHash<char32_t, const Glyph *> byCode;
    for (const Glyph &g : glyphs.glyphs)
        byCode.insert(g.code, &g);
    QList<const Glyph *> shown;
    SampleLine sample;
    int width = 0;
    for (const char32_t c : text.toUcs4()) {
        if (const Glyph *g = byCode.value(c)) {
            shown << g;
            width += g->picture.width();
        } else if (!sample.notInTable.contains(c)) {
            sample.notInTable << c;
        }
    }
    // At least 1 by 1, because a QImage of zero width is null; an empty text thus gives one white
    // column, and a null picture means that memory ran out.
    sample.picture = QImage(std::max(width, 1), std::max(glyphs.height, 1), QImage::Format_RGB32);
    if (sample.picture.isNull())
        return sample;
    sample.picture.fill(kWhite);
    QPainter painter(&sample.picture);
    int x = 0;
    for (const Glyph *g : shown) {
        painter.drawImage(x, 0, g->picture);
        x += g->picture.width();
    }
    return sample;
}

// An empty marker means the preset's output has no comments; fontTableOf() then leaves out the
// whole header and writes bytes alone.
QString commentMarker(SourcePreset preset)
{
    switch (preset) {
    case SourcePreset::C:
    case SourcePreset::Xbm:
    case SourcePreset::Arduino:
        return QStringLiteral("//");
    case SourcePreset::Asm:
        return QStringLiteral(";");
    case SourcePreset::Basic:
        return QStringLiteral("rem");
    case SourcePreset::None:
    case SourcePreset::Hex:
        break;
    }
    return QString();
}

} // namespace convert
