/*
 * Decodes one command into a picture through the program's own parser and byte decoder, and counts
 * the pixels in which two pictures differ. A failure in either step ends the decoding with that
 * step's message and `ok` still false.
 */
#include "textpicture.h"

#include "convert/bytedecode.h"
#include "link/pictext.h"

#include <QImage>
#include <QString>

namespace picsim {

TextPicture pictureOfCommand(const std::string &command, char wait, int width, int height,
                             bool horizontal)
{
    TextPicture t;
    const piclink::PicText pic =
        piclink::parsePicText(QString::fromStdString(command), QString(QChar::fromLatin1(wait)));
    if (!pic.ok()) {
        t.error = pic.error.message.toStdString();
        return t;
    }
    convert::DecodeSettings s;
    s.width = width;
    s.height = height;
    s.horizontal = horizontal;
    s.oneIsBlack = true; // the LCD shows a set bit dark
    const convert::DecodedBytes d = convert::decodeBytes(pic.data, s);
    if (!d.ok()) {
        t.error = d.error.message.toStdString();
        return t;
    }
    t.picture = Picture{width, height, std::vector<bool>(std::size_t(width) * height)};
    for (int y = 0; y < height; ++y) {
        // Pixels are stored row by row; only opaque black counts as dark.
        for (int x = 0; x < width; ++x)
            t.picture.dark[std::size_t(y) * width + x] = d.picture.pixel(x, y) == 0xFF000000u;
    }
    t.ok = true;
    return t;
}

int differingPixels(const Picture &a, const Picture &b)
{
    // Pictures of different sizes have no matching pixels, so all of `a` counts as differing.
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height;
    int n = 0;
    for (std::size_t i = 0; i < a.dark.size(); ++i)
        n += a.dark[i] != b.dark[i];
    return n;
}

} // namespace picsim
