/*
 * Decodes the text of the output window back into a picture and compares that with the canvas.
 * previewOf turns away a bad size and blank text, then takes one of two routes: PIC text is parsed
 * and laid out by its header, other text goes to the byte decoder with the window's settings. Both
 * routes fill the same Preview, where a non-empty problem marks failure. Only a decode without a
 * problem is compared and can get notes; statusLine joins the texts that were set.
 */
#include "app/preview/previewmodel.h"

#include "canvas/sizetable.h"
#include "common/characters.h"
#include "common/lcdsizes.h"
#include "convert/bytedecode.h"
#include "link/pictext.h"

#include <functional>

namespace {

const QString kSeparator = QStringLiteral(" — ");
const QString kNotDecodable = QStringLiteral("Not decodable: ");
constexpr QRgb kLight = 0xFFFFFFFFu;

QString quotedFirst(const QString &s)
{
    // An empty string stands for text that ran out. Line breaks are put in words, since quoting
    // them would break the status line.
    if (s.isEmpty())
        return QStringLiteral("the end");
    if (s.front() == u'\n' || s.front() == u'\r')
        return QStringLiteral("a line break");
    return common::quotedCharacter(s.front());
}

bool holdsNonHex(const QString &s)
{
    for (const QChar c : s) {
        if (!common::isHexDigit(c))
            return true;
    }
    return false;
}

QImage lightPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kLight);
    return image;
}

// The fault of the byte decoder in the status line's words; `at` turns a position in
// the decoded text into one in the window's text.
QString byteProblem(const convert::DecodeError &e, const std::function<qsizetype(qsizetype)> &at)
{
    using convert::DecodeFault;
    switch (e.fault) {
    case DecodeFault::NotHexDigit:
        return QStringLiteral("character %1 is %2").arg(at(e.position)).arg(quotedFirst(e.found));
    case DecodeFault::TextMismatch:
        if (e.part == convert::DecodePart::LineBreak)
            return QStringLiteral("character %1 is %2, expected a line break")
                .arg(at(e.position))
                .arg(quotedFirst(e.found));
        return QStringLiteral("character %1 is %2, expected %3 of the %4")
            .arg(at(e.position))
            .arg(quotedFirst(e.found), quotedFirst(e.expected), convert::partName(e.part));
    case DecodeFault::TextEndsEarly:
        // Missing digits are reported as a count, such as "100 of 2048 digits". The position is
        // used only when the digits are all there and some other part of the text is cut short.
        if (e.digitsDecoded < e.digitsExpected)
            return QStringLiteral("%1 of %2 digits").arg(e.digitsDecoded).arg(e.digitsExpected);
        return QStringLiteral("the text ends at character %1, in the %2")
            .arg(at(e.position))
            .arg(convert::partName(e.part));
    case DecodeFault::ExtraText:
        return QStringLiteral("extra text from character %1").arg(at(e.position));
    case DecodeFault::BadSize:
        return e.message;
    case DecodeFault::None:
        break;
    }
    return {};
}

// Convert's text begins with its header; a PIC text with "*", or with the wait text
// when Reformat found no header to put in front.
bool isPicText(const PreviewInput &in)
{
    const QString start = common::withoutLeadingBlanks(in.text);
    // This test comes before the one for "*", so a Convert header that itself begins with "*" is
    // still taken as byte text. A blank header is left out because every text starts with an empty
    // string.
    if (in.formatted) {
        const QString header =
            common::withoutLeadingBlanks(convert::fieldTexts(in.form).header).toLower();
        if (!header.trimmed().isEmpty() && start.toLower().startsWith(header))
            return false;
    }
    if (start.startsWith(u'*'))
        return true;
    // A wait text made of hex digits alone proves nothing: "ff" could just as well be the first
    // byte of the data. An empty one is ruled out too, as holdsNonHex finds no character in it.
    return holdsNonHex(in.waitText) && in.text.startsWith(in.waitText);
}

void decodeByteText(const PreviewInput &in, Preview &p)
{
    convert::DecodeSettings s;
    s.width = in.width;
    s.height = in.height;
    s.horizontal = in.bytesHorizontal;
    s.swapBits = in.bytesSwapped;
    s.oneIsBlack = in.oneIsBlack;
    if (in.formatted)
        s.form = in.form;
    const convert::DecodedBytes d = convert::decodeBytes(in.text, s);
    // Picture and count are taken over before the check, so a failed decode still passes on what
    // the decoder returned.
    p.picture = d.picture;
    p.bytesDecoded = d.bytesDecoded;
    if (!d.ok()) {
        // The decoder read the window's text itself, so its positions need no conversion.
        p.problem = kNotDecodable + byteProblem(d.error, [](qsizetype at) { return at; });
        // A text in lines read as one line: say what the reader expects.
        const bool lineBreakFound =
            d.error.found.startsWith(u'\n') || d.error.found.startsWith(u'\r');
        if (lineBreakFound && s.form.perLine == 0)
            p.problem += QStringLiteral(", but Bytes per line is 0");
    }
}

// The size a header that allows several takes: the one its data fills.
int sizeForData(const QList<int> &sizes, qsizetype digits)
{
    // One hex digit carries four pixels: 128x64 needs 128 * 64 / 4 = 2048 digits.
    for (const int i : sizes) {
        const canvas::LcdSize &s = canvas::kSizes[std::size_t(i)];
        if (qsizetype(s.width) * s.height / 4 == digits)
            return i;
    }
    // Without an exact fit the first size serves, and the decoder judges the data against it. -1
    // tells the caller that there is no size at all.
    return sizes.isEmpty() ? -1 : sizes.front();
}

// Returns whether the bytes are horizontal ones that came from the loaded file.
bool decodePicText(const PreviewInput &in, Preview &p)
{
    const piclink::PicText pic = piclink::parsePicText(in.text, in.waitText);
    if (pic.header.length == 0) { // the PIC would not get past the header
        p.picture = lightPicture(in.width, in.height);
        p.problem = kNotDecodable + pic.error.message;
        return false;
    }
    const piclink::PicLayout layout = piclink::picLayout(
        pic.header.mode, common::lcdSizeIndex(in.width, in.height), in.windowHorizontal);
    // Stored before the steps that can still fail, so the status line can show the header next to
    // the problem.
    p.header = QStringLiteral("PIC header: ") + piclink::describeHeader(pic.header, layout);
    if (!layout.conflict.isEmpty())
        p.header += QStringLiteral(" (%1)").arg(layout.conflict);
    // A size settled by the layout wins; the amount of data chooses only when the layout leaves it
    // open.
    const int sizeIndex =
        layout.sizeIndex >= 0 ? layout.sizeIndex : sizeForData(layout.headerSizes, pic.data.size());
    if (sizeIndex < 0) {
        p.problem = kNotDecodable + QStringLiteral("the header names no LCD size");
        return false;
    }
    const canvas::LcdSize &lcd = canvas::kSizes[std::size_t(sizeIndex)];
    convert::DecodeSettings s;
    s.width = lcd.width;
    s.height = lcd.height;
    s.horizontal = layout.horizontal;
    s.oneIsBlack = true; // the LCD shows a set bit dark
    const convert::DecodedBytes d = convert::decodeBytes(pic.data, s);
    p.picture = d.picture;
    p.bytesDecoded = d.bytesDecoded;
    // A parser fault is named ahead of a decoder fault, which may only follow from it. Decoder
    // positions count within pic.data, so textPosition leads them back to the window's text.
    if (!pic.ok())
        p.problem = kNotDecodable + pic.error.message;
    else if (!d.ok())
        p.problem = kNotDecodable +
                    byteProblem(d.error, [&pic](qsizetype at) { return pic.textPosition(at); });
    return layout.horizontal && in.bytesHorizontal;
}

// Pixel by pixel against the canvas; what lies beyond the canvas counts as light.
void compareWithCanvas(const PreviewInput &in, Preview &p)
{
    // A PIC header can name a size other than the canvas has, and then no pixel has a counterpart
    // to compare.
    if (p.picture.size() != QSize(in.width, in.height)) {
        p.comparison =
            QStringLiteral("Not compared: the canvas is %1x%2").arg(in.width).arg(in.height);
        return;
    }
    // The loops below read each pixel as a QRgb, which needs a 32-bit format.
    const QImage canvas = in.canvas.convertToFormat(QImage::Format_RGB32);
    const int width = p.picture.width();
    const int height = p.picture.height();
    p.differences = QImage(width, height, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels. Here 0 means equal and 255 different.
    p.differences.fill(0);
    int differing = 0;
    for (int y = 0; y < height; ++y) {
        const auto *picture = reinterpret_cast<const QRgb *>(p.picture.constScanLine(y));
        const auto *drawn =
            y < canvas.height() ? reinterpret_cast<const QRgb *>(canvas.constScanLine(y)) : nullptr;
        uchar *marks = p.differences.scanLine(y);
        // A width of 0 for rows below the canvas also keeps the null row pointer from being read.
        const int drawnWidth = drawn ? std::min(width, canvas.width()) : 0;
        for (int x = 0; x < width; ++x) {
            // The mask drops the alpha byte. Only pure black is dark: 0xFF000000 counts,
            // 0xFF010101 is light.
            const bool dark = (picture[x] & 0xFFFFFFu) == 0;
            const bool drawnDark = x < drawnWidth && (drawn[x] & 0xFFFFFFu) == 0;
            if (dark != drawnDark) {
                marks[x] = 255;
                ++differing;
            }
        }
    }
    p.differing = differing;
    if (differing == 0)
        p.comparison = QStringLiteral("Matches the canvas");
    else if (differing == 1)
        p.comparison = QStringLiteral("1 pixel differs from the canvas");
    else
        p.comparison = QStringLiteral("%1 pixels differ from the canvas").arg(differing);
}

} // namespace

QString Preview::statusLine() const
{
    QStringList parts;
    // The problem leads, and empty texts are skipped so that no separator stands alone.
    for (const QString *part : {&problem, &header, &comparison}) {
        if (!part->isEmpty())
            parts << *part;
    }
    parts << notes;
    return parts.join(kSeparator);
}

Preview previewOf(const PreviewInput &in)
{
    Preview p;
    if (!common::isFreeSize(in.width, in.height)) {
        p.problem =
            kNotDecodable + QStringLiteral("%1x%2 is not an LCD size").arg(in.width).arg(in.height);
        return p;
    }
    if (common::trimBlanks(in.text).isEmpty()) {
        p.picture = lightPicture(in.width, in.height);
        p.problem = QStringLiteral("Nothing to decode: the output window is empty");
        return p;
    }
    bool horizontal = false;
    if (isPicText(in)) {
        p.kind = PreviewKind::PicText;
        horizontal = decodePicText(in, p);
    } else {
        p.kind = PreviewKind::ByteText;
        decodeByteText(in, p);
        horizontal = in.bytesHorizontal;
    }
    // After a problem the picture may be partial or absent, so a count of differing pixels would
    // mislead.
    if (!p.problem.isEmpty() || p.picture.isNull())
        return p;
    compareWithCanvas(in, p);
    if (horizontal && in.bytesFromFile && in.drawnSinceLoad)
        p.notes << QStringLiteral("The horizontal bytes come from the file loaded last: Convert "
                                  "again to include the drawing.");
    // The PIC route decodes a set bit as dark, but these bytes were made with a set bit meaning
    // light. The comparison can then report many differing pixels, and this note gives the cause.
    if (horizontal && p.kind == PreviewKind::PicText && !in.oneIsBlack)
        p.notes << (in.bytesFromFile
                        ? QStringLiteral("The file was loaded without \"Load inverted\": the LCD "
                                         "shows its picture as a negative.")
                        : QStringLiteral("The bytes were made without \"Load inverted\": the LCD "
                                         "shows the picture as a negative."));
    return p;
}
