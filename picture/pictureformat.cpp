/*
 * Tells a picture's format by trying signatures in turn, with the loose test for XML last; the
 * gzip test also serves the SVG guard, which inflates such data before it scans it.
 */
#include "picture/pictureformat.h"

#include <QByteArrayView>

namespace picture {

QByteArray formatByContent(const QByteArray &data)
{
    const auto starts = [&data](const char *magic) { return data.startsWith(magic); };
    if (starts("\x89PNG\r\n\x1a\n"))
        return "png";
    if (starts("\xff\xd8\xff"))
        return "jpeg";
    if (starts("GIF87a") || starts("GIF89a"))
        return "gif";
    if (starts("BM"))
        return "bmp";
    if (data.size() >= 12 && starts("RIFF") && data.mid(8, 4) == "WEBP")
        return "webp";
    // The length 4 is given because both signatures hold a zero byte, at which a plain C string
    // would end: the second would match any data starting with "MM".
    if (data.startsWith(QByteArrayView("II*\0", 4)) || data.startsWith(QByteArrayView("MM\0*", 4)))
        return "tiff";
    if (data.size() >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6')
        return data[1] == '1' || data[1] == '4'   ? "pbm"
               : data[1] == '2' || data[1] == '5' ? "pgm"
                                                  : "ppm";
    if (isGzip(data))
        return "svgz";
    // XML: an SVG (after a byte order mark and blanks).
    qsizetype at = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < data.size() && QByteArrayView(" \t\r\n").contains(data[at]))
        ++at;
    // Any markup lands here, HTML too, so "svg" picks a reader and does not prove the data a
    // picture.
    if (at < data.size() && data[at] == '<')
        return "svg";
    return {};
}

bool isGzip(const QByteArray &data)
{
    return data.startsWith("\x1F\x8B");
}

bool isVectorFormat(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
}

} // namespace picture
