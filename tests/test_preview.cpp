/*
 * Checks that previewOf turns the text of an output window back into the picture it encodes, and
 * that its kind, status line and difference mask agree with that picture. Test pictures are
 * encoded to text, wrapped in format texts or cut into PIC chunks, and sometimes damaged at one
 * known character. Small functions then build the PreviewInput by nesting: input() sets size,
 * canvas and wait text, and the functions around it record how the bytes came about. The first
 * test runs a table of such inputs through one loop, while the second checks the character
 * positions named in error messages.
 */
#include "app/preview/previewmodel.h"
#include "canvas/sizetable.h"
#include "convert/reformat.h"
#include "encodedpictures.h"
#include "link/picprotocol.h"
#include "link/pictext.h"
#include "qtprint.h"

#include <gtest/gtest.h>

#include <functional>

using encoded::samePicture;

namespace {

// Default-constructed, so the text is bare digits: the one-digit-short case relies on a 240x64
// picture giving exactly 3840 characters in this format.
const convert::OutputFormat kPlain;
const convert::OutputFormat kC{"0x", ", ", "const unsigned char picture[] = {", "};"};
const convert::OutputFormat kBasic{"$", ", ", "  10 DATA ", "  "};
// The same wait text goes into the PIC text in picText() and into PreviewInput in input(); they
// must agree or the chunks cannot be found again. Being one character long, it makes each full
// chunk of 32 digits take 33 characters.
const QString kWait = QStringLiteral("]");
const QString kFileNote = QStringLiteral("The horizontal bytes come from the file loaded last: "
                                         "Convert again to include the drawing.");

// Takes the path of a loaded file: the picture becomes pixel rows, and storePixelRows turns those
// into the digit text. The table starts out empty on each call, so no case sees the rows of
// another.
QString loadText(const QImage &image, bool inverted)
{
    QList<QStringList> table = canvas::emptyPixelRows();
    return canvas::storePixelRows(table, encoded::loadedRows(image, inverted));
}

// The defaults match the header that most PIC cases expect. The address is decimal text: "1000"
// appears in the EEPROM case's status as 0x03e8.
QString header(int sizeIndex, bool horizontal, int buffer = 32, int delay = 10, bool eeprom = false,
               const QString &address = QStringLiteral("0000"))
{
    piclink::HeaderInput in;
    in.sizeIndex = sizeIndex;
    in.horizontal = horizontal;
    in.picBuffer = buffer;
    in.picDelay = delay;
    in.eepromLoad = eeprom;
    in.startAddress = address;
    const piclink::HeaderResult r = piclink::buildParamHead(in);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and so
    // cannot be used in a function that returns a QString. After a failure the head is still
    // returned and the calling test goes on.
    EXPECT_TRUE(r.status.ok()) << r.status.error().toStdString();
    return r.paramHead;
}

// The buffer here sets the chunk length in digits, while the head carries its own copy of the
// number. A caller that departs from 32 must pass the same value to both, as the EEPROM case does
// with 16.
QString picText(const QString &bytes, const QString &head, int buffer = 32)
{
    return convert::reformatForSend(bytes, buffer, kWait, head).sendText;
}

// Positions count from 1, as in the status messages, so position 1 changes s[0]. It must lie
// between 1 and the length of the text. The string is taken by value, which leaves the caller's
// text intact for other cases.
QString replaced(QString s, qsizetype position, QChar c)
{
    s[position - 1] = c;
    return s;
}

// The picture as far as its first `bytes` bytes reach; the rest light.
QImage firstBytes(const QImage &image, int bytes, bool horizontal)
{
    // Builds the picture expected when decoding stops early. Zero bytes give an all-light picture,
    // which the cases with a bad header or blank text use.
    QImage out = image.copy();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            // A horizontal byte covers 8 pixels of one row, a vertical byte 8 rows of one column.
            // With 616 horizontal bytes at width 240, rows 0 to 19 take 600 and the other 16 reach
            // x = 127 in row 20. With 1919 vertical bytes only the last is missing: column 239,
            // rows 56 to 63.
            const int byte = horizontal ? y * (out.width() / 8) + x / 8 : (y / 8) * out.width() + x;
            if (byte >= bytes)
                out.setPixel(x, y, encoded::kWhite);
        }
    return out;
}

// invertPixels leaves alpha alone by default, so black and white swap while staying opaque.
QImage negative(const QImage &image)
{
    QImage out = image.copy();
    out.invertPixels();
    return out;
}

QImage withPixelsFlipped(const QImage &image, const QList<QPoint> &points)
{
    // Works on a copy, so the undotted picture stays usable as the other side of the comparison. A
    // point listed twice would flip back and no longer count as a difference.
    QImage out = image.copy();
    for (const QPoint p : points)
        out.setPixel(p, out.pixel(p) == encoded::kBlack ? encoded::kWhite : encoded::kBlack);
    return out;
}

// One row of the table: an input and everything previewOf must report for it. The rows are filled
// by position, so the order of the fields matters.
struct Case
{
    const char *name;
    PreviewInput in;
    PreviewKind kind;
    QImage picture;
    QString status;
    // May stay empty even where pixels differ, as in the negative cases; the number of marked
    // pixels is still checked then.
    QList<QPoint> marked; // pixels that must be marked as differing
};

PreviewInput input(const QString &text, int sizeIndex, const QImage &canvas)
{
    // The innermost step of each input. The size comes from sizeIndex and not from the canvas
    // image, so the two have to be chosen to fit; the index is not checked here.
    PreviewInput in;
    in.text = text;
    in.width = canvas::kSizes[std::size_t(sizeIndex)].width;
    in.height = canvas::kSizes[std::size_t(sizeIndex)].height;
    in.canvas = canvas;
    in.waitText = kWait;
    return in;
}

PreviewInput loaded(PreviewInput in, bool inverted = true)
{
    // Describes text as loading leaves it: horizontal bytes with no format texts around them. The
    // inverted flag must equal the one given to loadText(), since it tells which bit value stands
    // for black.
    in.bytesHorizontal = true;
    in.formatted = false;
    in.oneIsBlack = inverted;
    return in;
}

PreviewInput converted(PreviewInput in, bool horizontal, const convert::OutputFormat &fmt)
{
    // Sets the direction of the bytes and of the window together, so these cases never have the
    // two disagree. The format must be the one the text was encoded with, because decoding expects
    // its header and separators.
    in.bytesHorizontal = horizontal;
    in.windowHorizontal = horizontal;
    in.formatted = true;
    in.form.texts = fmt;
    return in;
}

PreviewInput typed(PreviewInput in, const convert::OutputFormat &fmt)
{
    // Changes the format texts but not the formatted flag. Around loaded() this stands for texts
    // typed after the load: the bytes carry none of them and must still decode.
    in.form.texts = fmt;
    return in;
}

PreviewInput drawnOn(PreviewInput in)
{
    // Only the flag is set; the changed pixels themselves come from the canvas passed to input().
    // The flag brings the file note for horizontal bytes from a file, but not for vertical ones.
    in.drawnSinceLoad = true;
    return in;
}

// Horizontal bytes Convert made from the canvas, not read from a file.
PreviewInput fromCanvas(PreviewInput in)
{
    // Has to go along with the drawn-on flag set below: together they show that drawing alone does
    // not bring the file note when the bytes came from the canvas.
    in.bytesFromFile = false;
    return drawnOn(in);
}

} // namespace

// 240x64 is 1920 bytes, 3840 digits; its PIC text with buffer 32 has 120 chunks behind
// a 10-character header, a wait text at characters 11, 44, 77, ...
TEST(PreviewSource, KindsOfTextDecodeToThePictureAndTheStatus)
{
    const QImage wide = encoded::pictureOf(240, 64);
    const QImage mid = encoded::pictureOf(128, 64);
    const QImage small = encoded::pictureOf(128, 32);
    // One point inside and one in the last column and last row, so a mask that swapped x and y or
    // stopped short of the edge would fail.
    const QList<QPoint> dots{QPoint(5, 5), QPoint(239, 63)};
    const QImage dotted = withPixelsFlipped(wide, dots);
    const QString verticalPic = picText(encoded::verticalText(wide, kPlain), header(0, false));
    const QString picHead = QStringLiteral("PIC header: 240x64, vertical, buffer 32, delay 10 ms, "
                                           "direct LCD");
    // left(43) keeps the 10-character header, the first wait text and 32 digits; mid(44) resumes
    // at character 45. Only the wait text at character 44 is lost, so 16 whole bytes come before
    // the error.
    const QString shortChunk = verticalPic.left(43) + verticalPic.mid(44); // no 2nd wait text

    // Damaged rows expect the whole bytes before the error. In the load text, character 1234 has
    // 1233 digits before it, which is 616 whole bytes. In the PIC text, character 500 lies in the
    // 15th chunk, whose wait text is at 11 + 14 * 33 = 473; 14 * 32 + 26 = 474 digits precede it,
    // which is 237 bytes. An extra digit at the end still leaves the full picture.
    const Case cases[] = {
        {"load text",
         loaded(input(loadText(wide, true), 0, wide)),
         PreviewKind::ByteText,
         wide,
         "Matches the canvas",
         {}},
        {"load text without inversion, format texts typed since",
         typed(loaded(input(loadText(wide, false), 0, wide), false), kC),
         PreviewKind::ByteText,
         wide,
         "Matches the canvas",
         {}},
        {"vertical in C",
         converted(input(encoded::verticalText(wide, kC), 0, wide), false, kC),
         PreviewKind::ByteText,
         wide,
         "Matches the canvas",
         {}},
        {"horizontal in Basic, canvas drawn on since the load",
         drawnOn(converted(input(encoded::horizontalText(wide, true, kBasic), 0, dotted), true,
                           kBasic)),
         PreviewKind::ByteText, wide, "2 pixels differ from the canvas — " + kFileNote, dots},
        {"horizontal from the canvas, drawn on since: the bytes are the canvas's, no note",
         fromCanvas(converted(input(encoded::horizontalText(dotted, true, kBasic), 0, dotted), true,
                              kBasic)),
         PreviewKind::ByteText,
         dotted,
         "Matches the canvas",
         {}},
        {"PIC text from the canvas without inversion shows the LCD's negative",
         fromCanvas(loaded(input(picText(loadText(wide, false), header(0, true)), 0, wide), false)),
         PreviewKind::PicText,
         negative(wide),
         "PIC header: 240x64, horizontal, buffer 32, delay 10 ms, direct LCD — 15360 pixels differ "
         "from the canvas — The bytes were made without \"Load inverted\": the LCD shows the "
         "picture as a negative.",
         {}},
        {"vertical, canvas drawn on since: the bytes are the canvas's, no note",
         drawnOn(converted(input(encoded::verticalText(wide, kPlain), 0, dotted), false, kPlain)),
         PreviewKind::ByteText, wide, "2 pixels differ from the canvas", dots},
        {"a header that begins with '*' is Convert's",
         converted(input(encoded::verticalText(wide, {"", ",", "*data ", ""}), 0, wide), false,
                   {"", ",", "*data ", ""}),
         PreviewKind::ByteText,
         wide,
         "Matches the canvas",
         {}},
        {"PIC text, vertical",
         converted(input(verticalPic, 0, wide), false, kPlain),
         PreviewKind::PicText,
         wide,
         picHead + " — Matches the canvas",
         {}},
        {"PIC text for the EEPROM, horizontal",
         loaded(input(picText(loadText(mid, true), header(1, true, 16, 20, true, "1000"), 16), 1,
                      mid)),
         PreviewKind::PicText,
         mid,
         "PIC header: 128x64, horizontal, buffer 16, delay 20 ms, EEPROM at 0x03e8 — Matches the "
         "canvas",
         {}},
        {"PIC text of a file loaded without inversion shows the LCD's negative",
         loaded(input(picText(loadText(wide, false), header(0, true)), 0, wide), false),
         PreviewKind::PicText,
         negative(wide),
         "PIC header: 240x64, horizontal, buffer 32, delay 10 ms, direct LCD — 15360 pixels differ "
         "from the canvas — The file was loaded without \"Load inverted\": the LCD shows its "
         "picture as a negative.",
         {}},
        {"PIC header of another size: its own size decides",
         loaded(input(picText(loadText(small, true), header(2, true)), 1, mid)),
         PreviewKind::PicText,
         small,
         "PIC header: 128x32 or 128x128, horizontal, buffer 32, delay 10 ms, direct LCD (the "
         "header's mode 4 means horizontal bytes for 128x32 or 128x128, not the 128x64 horizontal "
         "expected) — Not compared: the canvas is 128x64",
         {}},
        {"bad digit in the load text",
         loaded(input(replaced(loadText(wide, true), 1234, u'g'), 0, wide)),
         PreviewKind::ByteText,
         firstBytes(wide, 616, true),
         "Not decodable: character 1234 is 'g'",
         {}},
        {"one digit short",
         converted(input(encoded::verticalText(wide, kPlain).left(3839), 0, wide), false, kPlain),
         PreviewKind::ByteText,
         firstBytes(wide, 1919, false),
         "Not decodable: 3839 of 3840 digits",
         {}},
        {"extra digit",
         loaded(input(loadText(wide, true) + u'0', 0, wide)),
         PreviewKind::ByteText,
         wide,
         "Not decodable: extra text from character 3841",
         {}},
        {"header changed",
         converted(input(replaced(encoded::verticalText(wide, kC), 1, u'x'), 0, wide), false, kC),
         PreviewKind::ByteText,
         firstBytes(wide, 0, false),
         "Not decodable: character 1 is 'x', expected 'c' of the header",
         {}},
        {"bad digit in a chunk of the PIC text",
         converted(input(replaced(verticalPic, 500, u'g'), 0, wide), false, kPlain),
         PreviewKind::PicText,
         firstBytes(wide, 237, false),
         "Not decodable: character 500 is 'g' — " + picHead,
         {}},
        {"PIC text missing a wait text",
         converted(input(shortChunk, 0, wide), false, kPlain),
         PreviewKind::PicText,
         firstBytes(wide, 16, false),
         "Not decodable: " + piclink::parsePicText(shortChunk, kWait).error.message + " — " +
             picHead,
         {}},
        {"Reformat after Clear: no header",
         converted(input(picText(encoded::verticalText(wide, kPlain), QString()), 0, wide), false,
                   kPlain),
         PreviewKind::PicText,
         firstBytes(wide, 0, false),
         "Not decodable: character 1 is ']', expected '*' to begin the header",
         {}},
        {"blanks only",
         input(QStringLiteral("   "), 0, wide),
         PreviewKind::Empty,
         firstBytes(wide, 0, false),
         "Nothing to decode: the output window is empty",
         {}},
    };
    for (const Case &c : cases) {
        // Adds the row's name to each failure in the loop, which would otherwise show only the
        // shared line.
        SCOPED_TRACE(c.name);
        const Preview p = previewOf(c.in);
        EXPECT_EQ(p.kind, c.kind);
        // Compares the whole line, so the order of its parts counts too: a PIC header comes before
        // the comparison with the canvas but after a decoding error.
        EXPECT_EQ(p.statusLine(), c.status);
        EXPECT_TRUE(samePicture(p.picture, c.picture));
        // A negative count means no comparison was made, as when the header names another size
        // than the canvas. There must then be no mask either, and the pixel checks are skipped.
        if (p.differing < 0) {
            EXPECT_TRUE(p.differences.isNull());
            continue;
        }
        int marked = 0;
        for (int y = 0; y < p.differences.height(); ++y)
            for (int x = 0; x < p.differences.width(); ++x)
                marked += p.differences.constScanLine(y)[x] != 0;
        // The mask is read as one byte per pixel, nonzero where the pictures differ. Its total
        // must equal the reported count, so with two dots expected and both found marked below, no
        // other pixel can be marked.
        EXPECT_EQ(marked, p.differing);
        for (const QPoint d : c.marked)
            EXPECT_NE(p.differences.constScanLine(d.y())[d.x()], 0) << d.x() << "," << d.y();
    }
}

// The positions the status line names are characters of the window's text.
TEST(PreviewSource, BadCharacterIsNamedWhereItStands)
{
    const QImage wide = encoded::pictureOf(240, 64);
    const QString pic = picText(encoded::verticalText(wide, kPlain), header(0, false));
    // The positions lie around the chunk borders, where an offset that miscounts wait texts would
    // show: 12 and 43 are the first and last digit of the first chunk, 45 is the first digit after
    // the wait text at 44, and the last is the end of the text.
    for (const qsizetype at : {qsizetype(12), qsizetype(43), qsizetype(45), pic.size()}) {
        const Preview p =
            previewOf(converted(input(replaced(pic, at, u'x'), 0, wide), false, kPlain));
        EXPECT_TRUE(
            p.problem.startsWith(QStringLiteral("Not decodable: character %1 is 'x'").arg(at)))
            << at << ": " << p.problem.toStdString();
    }
}
