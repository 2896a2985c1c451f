#include "convert/bytedecode.h"
#include "common/characters.h"

#include <vector>

// Reads byte texts on its own: nothing here calls the encoders, so a fault in one
// side shows up as a difference instead of being repeated on both.

namespace convert {

namespace {

constexpr int kMaxSide = 4096;
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr qsizetype kShownExtra = 20; // characters of extra text quoted in the message

// One fixed text of the expected shape, with the part of the output it belongs to. A
// line break stands for LF or CR LF; the one at the very end of a text may be missing.
struct Piece
{
    DecodePart part;
    QString text;
    bool mayEndText = false;
};

const QString kLineFeed = QStringLiteral("\n");

// The fixed texts around the bytes as they stand in a finished output, lower case:
// before the first byte, between two bytes of a line, between the last byte of a line
// and the first of the next (every perLine bytes), after the last byte.
struct Shape
{
    QList<Piece> lead;
    QList<Piece> between;
    QList<Piece> atBreak;
    QList<Piece> tail;
    int perLine = 0;
};

bool isBlank(QChar c)
{
    return c == u' ';
}

bool hasNonBlank(const QString &s)
{
    for (const QChar c : s) {
        if (!isBlank(c))
            return true;
    }
    return false;
}

// The final delimiter had its first character turned into a blank and the body lost
// its trailing blanks.
QString finalDelimiter(const QString &delimiter)
{
    return delimiter.isEmpty()
               ? QString()
               : common::withoutTrailingBlanks(QStringLiteral(" ") + delimiter.mid(1));
}

// One line: the whole output was trimmed, so blanks at the front of the header (or of
// the first format when the header is all blanks) are gone, and likewise at the end of
// the footer. The line start stands behind the header.
Shape oneLineShape(const SourceForm &form)
{
    const QString header = (form.texts.header + form.lineStart).toLower();
    const QString format = form.texts.format.toLower();
    const QString delimiter = form.texts.delimiter.toLower();
    const QString footer = form.texts.footer.toLower();
    Shape s;
    if (hasNonBlank(header))
        s.lead = {{DecodePart::Header, common::withoutLeadingBlanks(header)},
                  {DecodePart::Format, format}};
    else
        s.lead = {{DecodePart::Format, common::withoutLeadingBlanks(format)}};
    s.between = {{DecodePart::Delimiter, delimiter}, {DecodePart::Format, format}};
    s.tail = {{DecodePart::Delimiter, finalDelimiter(delimiter)},
              {DecodePart::Footer, common::withoutTrailingBlanks(footer)}};
    return s;
}

// Lines of perLine bytes: the header and the footer trimmed on lines of their own; each
// line of bytes trimmed behind its indent and line start, so its first format loses its
// leading blanks; a line ends with the delimiter without trailing blanks when the bytes
// go on to the next line, or else finished like the last; every line ends in a break.
Shape linesShape(const SourceForm &form)
{
    const QString header = common::trimBlanks(form.texts.header.toLower());
    const QString format = form.texts.format.toLower();
    const QString firstFormat = common::withoutLeadingBlanks(format);
    const QString delimiter = form.texts.delimiter.toLower();
    const QString footer = common::trimBlanks(form.texts.footer.toLower());
    const QString lineStart = (form.indent + form.lineStart).toLower();
    const QString lastDelimiter = finalDelimiter(delimiter);
    const Piece lineBreak{DecodePart::LineBreak, kLineFeed};
    Shape s;
    s.perLine = form.perLine;
    if (!header.isEmpty())
        s.lead = {{DecodePart::Header, header}, lineBreak, {DecodePart::LineStart, lineStart}};
    else
        s.lead = {{DecodePart::LineStart, common::withoutLeadingBlanks(lineStart)}};
    s.lead << Piece{DecodePart::Format, firstFormat};
    s.between = {{DecodePart::Delimiter, delimiter}, {DecodePart::Format, format}};
    s.atBreak = {{DecodePart::Delimiter, form.delimiterAtLineEnd
                                             ? common::withoutTrailingBlanks(delimiter)
                                             : lastDelimiter},
                 lineBreak,
                 {DecodePart::LineStart, lineStart},
                 {DecodePart::Format, firstFormat}};
    s.tail = {{DecodePart::Delimiter, lastDelimiter}, lineBreak};
    if (!footer.isEmpty())
        s.tail << Piece{DecodePart::Footer, footer} << lineBreak;
    s.tail.last().mayEndText = true;
    return s;
}

// A preset's lines before the header and after the footer, each on a line of its own.
void addFramingLines(Shape &s, const SourceForm &form)
{
    const Piece lineBreak{DecodePart::LineBreak, kLineFeed};
    QList<Piece> before;
    for (const QString &line : form.before)
        before << Piece{DecodePart::Header, line.toLower()} << lineBreak;
    s.lead = before + s.lead;
    // One line of bytes ends without a break of its own, unless lines stand around it.
    const bool oneLineBreaks =
        form.perLine <= 0 && !(form.before.isEmpty() && form.after.isEmpty());
    if (form.after.isEmpty() && !oneLineBreaks)
        return;
    if (!s.tail.isEmpty())
        s.tail.last().mayEndText = false;
    if (oneLineBreaks)
        s.tail << lineBreak;
    for (const QString &line : form.after)
        s.tail << Piece{DecodePart::Footer, line.toLower()} << lineBreak;
    s.tail.last().mayEndText = true;
}

Shape shapeOf(const SourceForm &form)
{
    Shape s = form.perLine > 0 ? linesShape(form) : oneLineShape(form);
    addFramingLines(s, form);
    return s;
}

bool sameCharacter(QChar found, QChar expected)
{
    return found == expected || found.toLower() == expected;
}

// Walks the text from its first to its last non-blank character and records the
// first fault.
class Reader
{
public:
    Reader(const QString &text, int digitsExpected) : m_text(text), m_end(text.size())
    {
        while (m_at < m_end && isBlank(m_text[m_at]))
            ++m_at;
        while (m_end > m_at && isBlank(m_text[m_end - 1]))
            --m_end;
        m_error.digitsExpected = digitsExpected;
    }

    bool failed() const { return m_error.fault != DecodeFault::None; }
    const DecodeError &error() const { return m_error; }

    bool expect(const QList<Piece> &pieces)
    {
        for (const Piece &piece : pieces) {
            if (piece.part == DecodePart::LineBreak) {
                if (!lineBreak(piece))
                    return false;
                continue;
            }
            for (qsizetype k = 0; k < piece.text.size(); ++k) {
                const QChar want = piece.text[k];
                if (m_at == m_end)
                    return endsEarly(piece.part, QString(want));
                if (!sameCharacter(m_text[m_at], want))
                    return mismatch(piece, want);
                ++m_at;
            }
        }
        return true;
    }

    // The byte of two hex digits, or -1 after recording the fault.
    int byte(int index, int count)
    {
        int value = 0;
        for (int d = 0; d < 2; ++d) {
            if (m_at == m_end) {
                endsEarly(DecodePart::Digit, QStringLiteral("a hex digit"));
                return -1;
            }
            const int v = common::hexValue(m_text[m_at]);
            if (v < 0) {
                notHex(index, count);
                return -1;
            }
            value = value * 16 + v;
            ++m_at;
            ++m_error.digitsDecoded;
        }
        return value;
    }

    void expectEnd()
    {
        if (m_at == m_end)
            return;
        const QString extra = m_text.mid(m_at, m_end - m_at);
        fail(DecodeFault::ExtraText, DecodePart::End, QString(), extra.left(kShownExtra));
        m_error.message =
            QStringLiteral("extra text after the last byte from character %1: \"%2%3\"")
                .arg(m_error.position)
                .arg(extra.left(kShownExtra),
                     extra.size() > kShownExtra ? QStringLiteral("...") : QString());
    }

private:
    // LF or CR LF.
    bool lineBreak(const Piece &piece)
    {
        if (m_at == m_end)
            return piece.mayEndText || endsEarly(piece.part, kLineFeed);
        if (m_text[m_at] == u'\r' && m_at + 1 < m_end && m_text[m_at + 1] == u'\n')
            ++m_at;
        if (m_text[m_at] != u'\n')
            return mismatch(piece, u'\n');
        ++m_at;
        return true;
    }

    void fail(DecodeFault fault, DecodePart part, const QString &expected, const QString &found)
    {
        m_error.fault = fault;
        m_error.part = part;
        m_error.position = m_at + 1;
        m_error.expected = expected;
        m_error.found = found;
    }

    bool endsEarly(DecodePart part, const QString &expected)
    {
        fail(DecodeFault::TextEndsEarly, part, expected, QString());
        if (m_error.digitsDecoded < m_error.digitsExpected)
            m_error.message = QStringLiteral("the text ends after %1 of %2 digits")
                                  .arg(m_error.digitsDecoded)
                                  .arg(m_error.digitsExpected);
        else
            m_error.message = QStringLiteral("the text ends at character %1, inside the %2")
                                  .arg(m_error.position)
                                  .arg(partName(part));
        return false;
    }

    bool mismatch(const Piece &piece, QChar want)
    {
        const QChar got = m_text[m_at];
        fail(DecodeFault::TextMismatch, piece.part, QString(want), QString(got));
        if (piece.part == DecodePart::LineBreak) {
            m_error.message = QStringLiteral("character %1 is %2, expected a line break")
                                  .arg(m_error.position)
                                  .arg(common::quotedCharacter(got));
            return false;
        }
        m_error.message = QStringLiteral("character %1 is %2, expected %3 of the %4 \"%5\"")
                              .arg(m_error.position)
                              .arg(common::quotedCharacter(got), common::quotedCharacter(want),
                                   partName(piece.part), piece.text);
        return false;
    }

    void notHex(int index, int count)
    {
        const QChar got = m_text[m_at];
        fail(DecodeFault::NotHexDigit, DecodePart::Digit, QStringLiteral("a hex digit"),
             QString(got));
        m_error.message =
            QStringLiteral("character %1 is %2, expected a hex digit of byte %3 of %4")
                .arg(m_error.position)
                .arg(common::quotedCharacter(got))
                .arg(index + 1)
                .arg(count);
    }

    const QString &m_text;
    qsizetype m_at = 0;
    qsizetype m_end;
    DecodeError m_error;
};

// Vertical: byte i is column i % W of page i / W; bit b (bit 7 - b swapped) is the pixel
// 8p + b rows down, when that row lies on the LCD.
void paintVertical(QImage &image, const std::vector<uchar> &bytes, int count, bool swapBits)
{
    const int width = image.width();
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int i = 0; i < count; ++i) {
        const int page = i / width;
        const int x = i % width;
        const uchar v = bytes[std::size_t(i)];
        for (int b = 0; b < 8 && 8 * page + b < image.height(); ++b) {
            if (v & (1u << (swapBits ? 7 - b : b)))
                reinterpret_cast<QRgb *>(bits + (8 * page + b) * stride)[x] = kBlack;
        }
    }
}

// Horizontal: (W + 7) / 8 bytes per row, the most significant bit on the left (the
// least significant swapped); bits beyond the width are not shown.
void paintHorizontal(QImage &image, const std::vector<uchar> &bytes, int count, bool oneIsBlack,
                     bool swapBits)
{
    const int width = image.width();
    const int perRow = (width + 7) / 8;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int i = 0; i < count; ++i) {
        auto *line = reinterpret_cast<QRgb *>(bits + (i / perRow) * stride);
        const int x0 = (i % perRow) * 8;
        const uchar v = bytes[std::size_t(i)];
        for (int k = 0; k < 8 && x0 + k < width; ++k) {
            const bool one = (v & (swapBits ? 1u << k : 0x80u >> k)) != 0;
            if (one == oneIsBlack)
                line[x0 + k] = kBlack;
        }
    }
}

bool sizeHoldsBytes(const DecodeSettings &s)
{
    return s.width >= 1 && s.height >= 1 && s.width <= kMaxSide && s.height <= kMaxSide;
}

// Bytes of the whole picture: whole bytes a row, or whole pages of eight rows.
int byteCount(const DecodeSettings &s)
{
    return s.horizontal ? (s.width + 7) / 8 * s.height : s.width * ((s.height + 7) / 8);
}

} // namespace

DecodedBytes decodeBytes(const QString &text, const DecodeSettings &settings)
{
    DecodedBytes result;
    if (!sizeHoldsBytes(settings)) {
        result.error.fault = DecodeFault::BadSize;
        result.error.message = QStringLiteral("the LCD size %1 x %2 lies outside 1 x 1 to %3 x %3")
                                   .arg(settings.width)
                                   .arg(settings.height)
                                   .arg(kMaxSide);
        return result;
    }
    const int count = byteCount(settings);
    result.bytesExpected = count;
    result.picture = QImage(settings.width, settings.height, QImage::Format_RGB32);
    result.picture.fill(kWhite);

    const Shape shape = shapeOf(settings.form);
    Reader reader(text, 2 * count);
    std::vector<uchar> bytes(std::size_t(count), 0);
    int decoded = 0;
    if (reader.expect(shape.lead)) {
        for (int i = 0; i < count; ++i) {
            const bool newLine = shape.perLine > 0 && i % shape.perLine == 0;
            if (i > 0 && !reader.expect(newLine ? shape.atBreak : shape.between))
                break;
            const int v = reader.byte(i, count);
            if (v < 0)
                break;
            bytes[std::size_t(i)] = uchar(v);
            ++decoded;
        }
    }
    if (!reader.failed() && reader.expect(shape.tail))
        reader.expectEnd();

    if (settings.horizontal)
        paintHorizontal(result.picture, bytes, decoded, settings.oneIsBlack, settings.swapBits);
    else
        paintVertical(result.picture, bytes, decoded, settings.swapBits);
    result.bytesDecoded = decoded;
    result.error = reader.error();
    return result;
}

QString partName(DecodePart part)
{
    switch (part) {
    case DecodePart::Header:
        return QStringLiteral("header");
    case DecodePart::Format:
        return QStringLiteral("format");
    case DecodePart::Delimiter:
        return QStringLiteral("delimiter");
    case DecodePart::Footer:
        return QStringLiteral("footer");
    case DecodePart::LineStart:
        return QStringLiteral("line start");
    case DecodePart::LineBreak:
        return QStringLiteral("line break");
    case DecodePart::Digit:
        return QStringLiteral("bytes");
    case DecodePart::None:
    case DecodePart::End:
        break;
    }
    return QStringLiteral("text");
}

} // namespace convert
