/*
 * Turns the text of a font table back into glyph pictures and, separately, reads the defines and
 * number arrays in the header of a C table. For the pictures, glyphLines() picks out and strips
 * the lines with bytes, and decodeFontTable() walks them once with a single index: for each glyph
 * it works out the byte count, collects whole lines until that count is reached and has unpack()
 * set the pixels. The sizes come from the caller's layout, not from the text, so the two must
 * match. The first fault ends the decoding with a message.
 */
#include "convert/fonttabledecode.h"

#include "common/characters.h"

#include <QRegularExpression>
#include <QStringList>

// Reads tables on its own: nothing here calls the table's writer or the conversions,
// so a fault in one side shows up as a difference instead of being repeated on both.

namespace convert {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
// Limit for both the height and the width. It keeps a glyph's byte count well inside an int: 4096
// x 4096 pixels take 512 * 4096 = 2,097,152 bytes in either matrix.
constexpr int kMaxSide = 4096;

// One line of the glyph part, split into what bytesOfLine() reads and what codeOfComment() reads.
// The number refers to the whole text, so messages still point to the right place after the header
// and blank lines are left out.
struct GlyphLine
{
    int number = 0; // 1-based line of the text
    QString data;   // without indent, statement start and comment
    QString comment;
};

// The blank at the end belongs to the written form. glyphLines() trims it off before comparing, so
// a tab after the word is accepted as well.
QString statementStart(SourcePreset preset)
{
    switch (preset) {
    case SourcePreset::Asm:
        return QStringLiteral("db ");
    case SourcePreset::Basic:
        return QStringLiteral("data ");
    case SourcePreset::C:
    case SourcePreset::Xbm:
    case SourcePreset::Arduino:
    case SourcePreset::None:
    case SourcePreset::Hex:
        break;
    }
    return QString();
}

// Has to agree with the formats in presetForm(), except for the case of the letters: "&H" there
// matches "&h" here, because bytesOfLine() ignores case.
QString bytePrefix(SourcePreset preset)
{
    switch (preset) {
    case SourcePreset::C:
    case SourcePreset::Xbm:
    case SourcePreset::Arduino:
    case SourcePreset::Asm:
        return QStringLiteral("0x");
    case SourcePreset::Basic:
        return QStringLiteral("&h");
    case SourcePreset::None:
    case SourcePreset::Hex:
        break;
    }
    return QString();
}

// The lines that hold the glyphs' bytes, with their line numbers.
QList<GlyphLine> glyphLines(const QString &text, SourcePreset preset)
{
    const QStringList lines = text.split(u'\n');
    // The span starts as the whole text, which plain hex keeps. If another preset finds no start
    // line, it begins at the first line, so a bare list of db lines still reads.
    qsizetype from = 0;
    qsizetype to = lines.size();
    if (preset == SourcePreset::C) {
        // The glyph array is the last array of the text.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed().endsWith(QLatin1String("[] = {")))
                from = i + 1;
        }
        // Ending at the closing line keeps whatever follows the array from being taken for bytes.
        // Without such a line the rest of the text counts as glyph lines.
        for (to = from; to < lines.size() && lines[to].trimmed() != QLatin1String("};"); ++to) {
        }
    } else if (preset != SourcePreset::Hex && preset != SourcePreset::None) {
        // The whole line has to be this title, so a header comment that merely mentions glyphs
        // does not start the part. Of several matches the last one counts.
        const QString title = commentMarker(preset) + QStringLiteral(" glyphs");
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].trimmed().compare(title, Qt::CaseInsensitive) == 0)
                from = i + 1;
        }
    }
    const QString mark = commentMarker(preset);
    const QString start = statementStart(preset);
    QList<GlyphLine> result;
    for (qsizetype i = from; i < to; ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        GlyphLine g;
        g.number = int(i + 1);
        // BASIC lines are not searched for a comment, so their glyphs get the code 0. Elsewhere
        // the first marker on the line starts the comment, which holds even when the character
        // shown is the marker itself, as in "; 59 ';'".
        const qsizetype at =
            mark.isEmpty() || preset == SourcePreset::Basic ? -1 : line.indexOf(mark);
        if (at >= 0) {
            g.comment = line.mid(at + mark.size()).trimmed();
            line = line.left(at);
        }
        line = line.trimmed();
        // Blank lines are dropped, but a line with only a comment stays. Its empty data is not a
        // byte, so decoding fails on it instead of passing over it.
        if (line.isEmpty() && g.comment.isEmpty())
            continue;
        if (!start.isEmpty() && line.startsWith(start.trimmed(), Qt::CaseInsensitive))
            line = line.mid(start.trimmed().size()).trimmed();
        g.data = line;
        result << g;
    }
    return result;
}

// The bytes of one line, or an error text.
QString bytesOfLine(const GlyphLine &line, SourcePreset preset, QList<int> &bytes)
{
    // Bytes are appended as they are read, so after an error the list still holds those before the
    // bad one. The caller gives up on the glyph then.
    const QString prefix = bytePrefix(preset);
    QStringList tokens;
    if (preset == SourcePreset::Hex || preset == SourcePreset::None) {
        // Plain hex has no separators and is cut into pairs, "1F20" into 1F and 20; an odd count
        // would leave half a byte at the end.
        if (line.data.size() % 2 != 0)
            return QStringLiteral("an odd number of hex digits");
        for (qsizetype i = 0; i < line.data.size(); i += 2)
            tokens << line.data.mid(i, 2);
    } else {
        QString data = line.data;
        // Left in place, the comma of "0x1F, 0x20," would split off a third, empty token and the
        // line would be refused. Just one is removed, so a doubled comma is still an error.
        if (data.endsWith(u',')) // the list goes on in the next line
            data.chop(1);
        tokens = data.split(u',');
    }
    for (QString token : tokens) {
        token = token.trimmed();
        if (!token.startsWith(prefix, Qt::CaseInsensitive))
            return QStringLiteral("'%1' is not a byte in the form %2NN").arg(token, prefix);
        token = token.mid(prefix.size());
        // Asking for exactly two digits refuses 0x5 as well as 0x105 and keeps every number within
        // 0 to 255.
        if (token.size() != 2 || !common::isHexDigit(token[0]) || !common::isHexDigit(token[1]))
            return QStringLiteral("'%1' is not a byte of two hex digits").arg(token);
        bytes << int(common::hexNumber(token));
    }
    return QString();
}

// The code a glyph's comment names ("65 'A'", "8364 U+20AC, not in the font").
char32_t codeOfComment(const QString &comment, bool &missing)
{
    // The two results are independent: a comment that does not open with a decimal number gives
    // the code 0 without an error, while the words about the font still count.
    missing = comment.contains(QLatin1String("not in the font"));
    bool ok = false;
    const uint code = comment.section(u' ', 0, 0).toUInt(&ok);
    return ok ? char32_t(code) : 0;
}

// Unpacks one glyph; false when a filler bit is set.
bool unpack(const QList<int> &bytes, bool horizontal, bool swapBits, QImage &picture)
{
    // The picture brings the size, and the list must hold the full byte count for it, which
    // decodeFontTable() checks before the call. White goes first because the loops write only
    // black pixels.
    const int width = picture.width();
    const int height = picture.height();
    picture.fill(kWhite);
    if (horizontal) {
        // A width of 10 takes 2 bytes a row. Column 9 of row r is in byte 2 * r + 1 at k = 1: mask
        // 0x40, or 0x02 with swapBits. In that byte k = 2 to 7 would be columns 10 to 15, the
        // filler.
        const int perRow = (width + 7) / 8;
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < perRow; ++c) {
                const int byte = bytes[r * perRow + c];
                for (int k = 0; k < 8; ++k) {
                    if (!(byte & (swapBits ? 1 << k : 0x80 >> k)))
                        continue;
                    if (8 * c + k >= width)
                        return false;
                    picture.setPixel(8 * c + k, r, kBlack);
                }
            }
        }
        return true;
    }
    // A page is a strip of 8 rows, stored whole before the next one. With 5 columns and 10 rows,
    // pixel (3, 9) is in page 1, byte 1 * 5 + 3 = 8, at b = 1: mask 0x02, or 0x40 with swapBits.
    // Rows 10 to 15 of that page are filler.
    const int pages = (height + 7) / 8;
    for (int p = 0; p < pages; ++p) {
        for (int x = 0; x < width; ++x) {
            const int byte = bytes[p * width + x];
            for (int b = 0; b < 8; ++b) {
                if (!(byte & (swapBits ? 0x80 >> b : 1 << b)))
                    continue;
                if (8 * p + b >= height)
                    return false;
                picture.setPixel(x, 8 * p + b, kBlack);
            }
        }
    }
    return true;
}

QList<int> numbersOf(const QStringList &lines, qsizetype from, bool &ok)
{
    // Reads from the line after the array's opening to a line that holds only the closing brace. A
    // part that is not a number clears ok for good but still adds a 0, so the numbers after it
    // keep their index.
    QList<int> numbers;
    ok = true;
    for (qsizetype i = from; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line == QLatin1String("};"))
            return numbers;
        // Skipping empty parts keeps the comma at a line's end from counting as a number.
        for (const QString &part : line.split(u',', Qt::SkipEmptyParts)) {
            bool isNumber = false;
            numbers << part.trimmed().toInt(&isNumber);
            ok = ok && isNumber;
        }
    }
    ok = false; // the array never ends
    return numbers;
}

} // namespace

DecodedFontTable decodeFontTable(const QString &text, const FontTableLayout &layout)
{
    DecodedFontTable result;
    // The list of widths also sets how many glyphs are expected, so a fixed-width table needs its
    // width repeated for each glyph.
    const int count = int(layout.widths.size());
    if (layout.height < 1 || layout.height > kMaxSide || count < 1) {
        result.status =
            common::Status::failure(QStringLiteral("no glyph size to read the table by"));
        return result;
    }
    const QList<GlyphLine> lines = glyphLines(text, layout.preset);
    // Runs on across all glyphs and moves past a line only when it has been read in full, so a
    // glyph has to end where a line ends.
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        const int width = layout.widths[i];
        if (width < 1 || width > kMaxSide) {
            result.status = common::Status::failure(
                QStringLiteral("glyph %1 has no width to read it by").arg(i + 1));
            return result;
        }
        // Counts whole bytes: 6 x 16 pixels take 6 * 2 = 12 vertically and 1 * 16 = 16
        // horizontally. With both sides at least 1 it is never 0, so the loop below reads at least
        // one line.
        const int need =
            layout.horizontal ? (width + 7) / 8 * layout.height : width * ((layout.height + 7) / 8);
        if (at >= lines.size()) {
            result.status = common::Status::failure(
                QStringLiteral("the table ends after %1 of %2 glyphs").arg(i).arg(count));
            return result;
        }
        Glyph glyph;
        // Taken before the loop moves on, since the character is named on the glyph's first line.
        glyph.code = codeOfComment(lines[at].comment, glyph.missing);
        const int firstLine = lines[at].number;
        QList<int> bytes;
        while (bytes.size() < need) {
            if (at >= lines.size()) {
                result.status = common::Status::failure(
                    QStringLiteral("line %1: the glyph ends after %2 of its %3 bytes")
                        .arg(lines.last().number)
                        .arg(bytes.size())
                        .arg(need));
                return result;
            }
            if (const QString why = bytesOfLine(lines[at], layout.preset, bytes); !why.isEmpty()) {
                result.status = common::Status::failure(
                    QStringLiteral("line %1: %2").arg(lines[at].number).arg(why));
                return result;
            }
            ++at;
        }
        // Lines are taken whole, so the count overshoots when a line runs into the next glyph or
        // the layout's width is too small. The line before the index is the one that went over.
        if (bytes.size() > need) {
            result.status =
                common::Status::failure(QStringLiteral("line %1: %2 bytes where glyph %3 has %4")
                                            .arg(lines[at - 1].number)
                                            .arg(bytes.size())
                                            .arg(i + 1)
                                            .arg(need));
            return result;
        }
        // A new QImage has undefined pixels until unpack() fills it. If a filler bit is set, the
        // message gives the glyph's first line, as unpack() does not say which byte held it.
        glyph.picture = QImage(width, layout.height, QImage::Format_RGB32);
        if (!unpack(bytes, layout.horizontal, layout.swapBits, glyph.picture)) {
            result.status = common::Status::failure(
                QStringLiteral("line %1: a bit beyond the glyph's %2 x %3 pixels is set")
                    .arg(firstLine)
                    .arg(width)
                    .arg(layout.height));
            return result;
        }
        result.glyphs << glyph;
    }
    // Leftover lines mean the table holds more than the layout names. The glyphs read so far stay
    // in the result beside the failure.
    if (at < lines.size())
        result.status = common::Status::failure(
            QStringLiteral("line %1: more than the %2 glyphs").arg(lines[at].number).arg(count));
    return result;
}

FontTableHeader readFontTableHeader(const QString &cText)
{
    FontTableHeader h;
    const QStringList lines = cText.split(u'\n');
    // The first group is greedy, so the name splits at its last underscore: "#define
    // TERMINUS_16_HEIGHT 16" gives the key HEIGHT and the value 16. A define whose value is not
    // plain decimal digits is passed over.
    static const QRegularExpression define(QStringLiteral(R"(^#define (\w+)_(\w+) (\d+)$)"));
    static const QRegularExpression array(
        QStringLiteral(R"(^(?:static )?const [\w ]+ (\w+)\[\] = \{$)"));
    QString glyphArray;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (const QRegularExpressionMatch m = define.match(line); m.hasMatch()) {
            const QString key = m.captured(2);
            const int value = m.captured(3).toInt();
            if (key == QLatin1String("FIRST"))
                h.first = value;
            else if (key == QLatin1String("LAST"))
                h.last = value;
            else if (key == QLatin1String("COUNT"))
                h.count = value;
            else if (key == QLatin1String("HEIGHT"))
                h.height = value;
            else if (key == QLatin1String("WIDTH"))
                h.width = value;
        } else if (const QRegularExpressionMatch a = array.match(line); a.hasMatch()) {
            // The end of the name tells the arrays apart. One without a known ending is taken for
            // the glyphs, and the last such array wins, in line with glyphLines().
            const QString name = a.captured(1);
            bool ok = true;
            if (name.endsWith(QLatin1String("_widths")))
                h.widths = numbersOf(lines, i + 1, ok);
            else if (name.endsWith(QLatin1String("_offsets")))
                h.offsets = numbersOf(lines, i + 1, ok);
            else if (name.endsWith(QLatin1String("_ranges")))
                h.ranges = numbersOf(lines, i + 1, ok);
            else
                glyphArray = name;
            if (!ok)
                h.status = common::Status::failure(
                    QStringLiteral("line %1: the array %2 does not read as numbers")
                        .arg(i + 1)
                        .arg(name));
        }
    }
    h.name = glyphArray;
    // An array error found above keeps its message. Otherwise the glyph array, a height and either
    // one width or a list of widths are required; the other fields may be absent and keep their
    // defaults.
    if (h.status.ok() &&
        (glyphArray.isEmpty() || h.height <= 0 || (h.width <= 0 && h.widths.isEmpty())))
        h.status = common::Status::failure(QStringLiteral("not the header of a font table"));
    return h;
}

} // namespace convert
