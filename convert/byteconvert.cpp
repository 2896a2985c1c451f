#include "convert/byteconvert.h"
#include "common/characters.h"
#include "common/lcdsizes.h"

#include <array>

namespace convert {

namespace {
// The two hex digits of every byte value, upper case, as the vertical text writes them.
struct HexPairs
{
    std::array<std::array<char16_t, 2>, 256> pairs{};
    constexpr HexPairs()
    {
        constexpr char16_t digits[] = u"0123456789ABCDEF";
        for (int v = 0; v < 256; ++v)
            pairs[std::size_t(v)] = {digits[v >> 4], digits[v & 15]};
    }
};
constexpr HexPairs kHexUpper;

// Every byte value with its bits in reverse order.
struct ReversedBytes
{
    std::array<uchar, 256> bytes{};
    constexpr ReversedBytes()
    {
        for (int v = 0; v < 256; ++v) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                r |= ((v >> b) & 1) << (7 - b);
            bytes[std::size_t(v)] = uchar(r);
        }
    }
};
constexpr ReversedBytes kReversed;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// A cell of two hex digits with the bits of its byte reversed, lower case as the cells
// are; any other text stays as it is.
QString swappedCell(const QString &cell)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    const int high = cell.size() == 2 ? hexDigit(cell[0]) : -1;
    const int low = cell.size() == 2 ? hexDigit(cell[1]) : -1;
    if (high < 0 || low < 0)
        return cell;
    const uchar v = kReversed.bytes[std::size_t(high * 16 + low)];
    const QChar pair[2] = {QChar(kDigits[v >> 4]), QChar(kDigits[v & 15])};
    return QString(pair, 2);
}

QString boundsError(int width, int height)
{
    return QStringLiteral("the LCD size %1 x %2 lies outside the byte matrix")
        .arg(width)
        .arg(height);
}

// Writes into a text sized in advance, so that building it never reallocates.
class TextWriter
{
public:
    explicit TextWriter(qsizetype size) : m_text(size, Qt::Uninitialized), m_at(m_text.data()) {}
    void put(const QString &s)
    {
        std::copy_n(s.constData(), s.size(), m_at);
        m_at += s.size();
    }
    void put(const std::array<char16_t, 2> &pair)
    {
        m_at[0] = QChar(pair[0]);
        m_at[1] = QChar(pair[1]);
        m_at += 2;
    }
    // The text written so far (all of it once every piece is in).
    QString take()
    {
        m_text.truncate(m_at - m_text.constData());
        return std::move(m_text);
    }

private:
    QString m_text;
    QChar *m_at;
};
} // namespace

void ByteMatrix::setPage(int page, const int *bytes, int count)
{
    if (page < 0 || page >= kPages)
        return;
    count = std::min(count, kColumns);
    grow(page);
    short *row = m_cells.data() + index(0, page);
    for (int x = 0; x < count; ++x)
        row[x] = short(bytes[x]);
}

QString ByteMatrix::text(int column, int page) const
{
    const int v = value(column, page);
    return v < 0 ? QString() : QString::number(v);
}

ConvertResult verticalBytes(const QImage &canvas, int width, int height, const OutputFormat &fmt,
                            ByteMatrix &matrix, bool swapBits)
{
    const int pages = common::pagesOf(height);
    if (width < 0 || width > common::kMaxFreeSide || height < 0 || height > common::kMaxFreeSide)
        return {{}, 0, common::Status::failure(boundsError(width, height))};
    const QImage rgb = canvas.format() == QImage::Format_RGB32
                           ? canvas
                           : canvas.convertToFormat(QImage::Format_RGB32);
    // Row by row through each page: bit b of column x's byte is pixel (x, 8p + b), or
    // bit 7 - b swapped. Pixels outside the picture and rows below the LCD count as not
    // black.
    std::array<int, common::kMaxFreeSide> bytes{};
    const int shown = std::min(width, rgb.width());
    const OutputFormat &f = fmt;
    TextWriter body(qsizetype(width) * pages * (f.format.size() + 2 + f.delimiter.size()));
    for (int p = 0; p < pages; ++p) {
        std::fill(bytes.begin(), bytes.end(), 0);
        for (int b = 0; b < 8; ++b) {
            const int y = 8 * p + b;
            if (y >= rgb.height() || y >= height)
                break;
            const int bit = swapBits ? 7 - b : b;
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < shown; ++x)
                bytes[std::size_t(x)] |= int((line[x] & 0xFFFFFF) == 0) << bit;
        }
        matrix.setPage(p, bytes.data(), width);
        for (int x = 0; x < width; ++x) {
            const int v = bytes[std::size_t(x)];
            body.put(f.format);
            body.put(kHexUpper.pairs[std::size_t(v)]);
            body.put(f.delimiter);
        }
    }
    return {body.take(), width * pages, {}};
}

ConvertResult horizontalBytes(const QList<QStringList> &pixelRows, int width, int height,
                              const OutputFormat &fmt, bool swapBits)
{
    const int columns = common::bytesPerRow(width);
    if (height < 0 || columns < 0 || height > pixelRows.size())
        return {{}, 0, common::Status::failure(boundsError(width, height))};
    qsizetype size = 0;
    for (int r = 0; r < height; ++r) {
        const QStringList &cells = pixelRows[r];
        for (int c = 0; c < columns && c < cells.size(); ++c)
            size += fmt.format.size() + cells[c].size() + fmt.delimiter.size();
    }
    TextWriter body(size);
    for (int r = 0; r < height; ++r) {
        const QStringList &cells = pixelRows[r];
        if (columns > cells.size())
            return {body.take(), r * columns, common::Status::failure(boundsError(width, height))};
        for (int c = 0; c < columns; ++c) {
            body.put(fmt.format);
            // Apart: one expression of both would copy every cell it leaves as it is.
            if (swapBits)
                body.put(swappedCell(cells[c]));
            else
                body.put(cells[c]);
            body.put(fmt.delimiter);
        }
    }
    return {body.take(), height * columns, {}};
}

ConvertResult convertBytes(const ConvertSource &source, const OutputFormat &fmt, ByteMatrix &matrix)
{
    matrix.clear();
    if (source.horizontal)
        return horizontalBytes(source.pixelRows, source.width, source.height, fmt, source.swapBits);
    return verticalBytes(source.canvas, source.width, source.height, fmt, matrix, source.swapBits);
}

QString lowerCased(QString text)
{
    // ASCII in place; anything else goes through the full case mapping, which may
    // change the length of the text. A text that is lower case already stays shared.
    const QChar *begin = text.constData();
    const QChar *end = begin + text.size();
    const QChar *first = begin;
    for (; first != end; ++first) {
        const char16_t u = first->unicode();
        if ((u >= u'A' && u <= u'Z') || u > 127)
            break;
    }
    if (first == end)
        return text;
    const qsizetype from = first - begin;
    QChar *c = text.data() + from;
    QChar *stop = text.data() + text.size();
    for (; c != stop; ++c) {
        const char16_t u = c->unicode();
        if (u >= u'A' && u <= u'Z')
            *c = QChar(char16_t(u + 32));
        else if (u > 127)
            return text.toLower();
    }
    return text;
}

QString finishOutput(const QString &body, const OutputFormat &fmt, bool lowerCaseAll)
{
    // The bytes lower case, and the texts around them too unless they keep their case.
    const auto whole = [&](QStringView bytes) {
        QString text;
        text.reserve(fmt.header.size() + bytes.size() + fmt.footer.size());
        text += fmt.header;
        text += lowerCaseAll ? bytes : QStringView(lowerCased(bytes.toString()));
        text += fmt.footer;
        text = common::trimBlanks(text);
        return lowerCaseAll ? lowerCased(text) : text;
    };
    const qsizetype d = fmt.delimiter.size();
    qsizetype end = body.size();
    if (d > 0 && end >= d) {
        // The first character of the final delimiter becomes a blank, then the blanks
        // at the end go.
        end -= d;
        if (d > 1) {
            qsizetype keep = body.size();
            while (keep > end + 1 && body[keep - 1] == u' ')
                --keep;
            if (keep > end + 1) { // the delimiter's later characters hold more than blanks
                QString text = body.left(keep);
                text[end] = u' ';
                return whole(text);
            }
        }
    }
    while (end > 0 && body[end - 1] == u' ')
        --end;
    return whole(QStringView(body).left(end));
}

} // namespace convert
