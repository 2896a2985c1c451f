#include "byteconvert.h"

namespace convert {

namespace {
const QChar kHexUpper[] = {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
                           u'8', u'9', u'A', u'B', u'C', u'D', u'E', u'F'};

QString boundsError(int width, int height)
{
    return QStringLiteral("the LCD size %1 x %2 lies outside the byte matrix")
        .arg(width)
        .arg(height);
}
} // namespace

QString ByteMatrix::text(int column, int page) const
{
    const int v = value(column, page);
    return v < 0 ? QString() : QString::number(v);
}

ConvertResult verticalBytes(const QImage &canvas, int width, int height, const OutputFormat &fmt,
                            ByteMatrix &matrix)
{
    const int pages = height / 8;
    if (width < 0 || width > ByteMatrix::kColumns || pages < 0 || pages > ByteMatrix::kPages)
        return {{}, boundsError(width, height)};
    const QImage rgb = canvas.format() == QImage::Format_RGB32
                           ? canvas
                           : canvas.convertToFormat(QImage::Format_RGB32);
    // Row by row through each page: bit b of column x's byte is pixel (x, 8p + b).
    // Pixels outside the picture count as not black.
    std::vector<int> bytes(static_cast<std::size_t>(width));
    const int shown = std::min(width, rgb.width());
    for (int p = 0; p < pages; ++p) {
        std::fill(bytes.begin(), bytes.end(), 0);
        for (int b = 0; b < 8; ++b) {
            const int y = 8 * p + b;
            if (y >= rgb.height())
                break;
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < shown; ++x) {
                if ((line[x] & 0xFFFFFF) == 0)
                    bytes[std::size_t(x)] |= 1 << b;
            }
        }
        for (int x = 0; x < width; ++x)
            matrix.set(x, p, bytes[std::size_t(x)]);
    }
    QString body;
    body.reserve(qsizetype(width) * pages * (fmt.format.size() + 2 + fmt.delimiter.size()));
    for (int p = 0; p < pages; ++p) {
        for (int x = 0; x < width; ++x) {
            const int v = matrix.value(x, p);
            body += fmt.format;
            body += kHexUpper[v >> 4];
            body += kHexUpper[v & 15];
            body += fmt.delimiter;
        }
    }
    return {body, {}};
}

ConvertResult horizontalBytes(const QList<QStringList> &pixelRows, int width, int height,
                              const OutputFormat &fmt)
{
    const int columns = width / 8;
    if (height < 0 || columns < 0 || height > pixelRows.size())
        return {{}, boundsError(width, height)};
    QString body;
    body.reserve(qsizetype(height) * columns * (fmt.format.size() + 2 + fmt.delimiter.size()));
    for (int r = 0; r < height; ++r) {
        const QStringList &cells = pixelRows[r];
        if (columns > cells.size())
            return {body, boundsError(width, height)};
        for (int c = 0; c < columns; ++c) {
            body += fmt.format;
            body += cells[c];
            body += fmt.delimiter;
        }
    }
    return {body, {}};
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString finishOutput(const QString &body, const OutputFormat &fmt)
{
    QString text = body;
    const qsizetype d = fmt.delimiter.size();
    if (d > 0 && text.size() >= d) {
        text[text.size() - d] = u' ';
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ')
            --end;
        text.truncate(end);
    }
    return trimBlanks(fmt.header + text + fmt.footer).toLower();
}

} // namespace convert
