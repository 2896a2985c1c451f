#pragma once

#include "common/characters.h"
#include "convert/byteconvert.h"
#include "convert/sourcetext.h"

#include <QImage>
#include <QString>

namespace convert {

// What a byte text is read against: the LCD, the byte matrix, and the form that laid the
// bytes out: the four texts Convert put around them, as they were typed (the decoder
// lower-cases them the way finishing did), and the line breaks of sourceText().
struct DecodeSettings
{
    int width = 240;
    int height = 64;
    bool horizontal = false; // horizontal bytes (T6963C, SED1330); else vertical (KS0108)
    bool oneIsBlack = true;  // horizontal only: "Load inverted" was ticked at Load
    // The other bit order: the left pixel in bit 0 (horizontal), the top one in bit 7
    // (vertical).
    bool swapBits = false;
    SourceForm form;
};

enum class DecodeFault
{
    None,
    BadSize,      // the LCD size is outside 1 x 1 to 4096 x 4096
    NotHexDigit,  // a byte's digit is not 0-9, a-f, A-F
    TextMismatch, // header, format, delimiter or footer differ from what Convert writes
    TextEndsEarly,
    ExtraText, // characters after the last byte and the footer
};

// Which part of the text the fault lies in.
enum class DecodePart
{
    None,
    Header,
    Format,
    Delimiter, // between two bytes, or the finished last one
    Digit,
    Footer,
    LineStart, // the indent and line start of a line of bytes
    LineBreak,
    End, // after the footer
};

// The part in the words of a message: "header", "line start", "bytes" for the digits,
// "text" where no part is named.
QString partName(DecodePart part);

struct DecodeError
{
    DecodeFault fault = DecodeFault::None;
    DecodePart part = DecodePart::None;
    qsizetype position = 0; // 1-based character index in the text; length + 1 past the end
    QString expected;       // "a hex digit", or the character the fixed text has there
    QString found;          // the character(s) at the position; empty at the end of the text
    int digitsDecoded = 0;
    int digitsExpected = 0;
    QString message; // ready for the user, e.g. "character 1234 is 'g', expected a hex digit"
};

struct DecodedBytes
{
    // Format_RGB32 of the LCD size, 0xFF000000 black and 0xFFFFFFFF white; pixels of
    // bytes not decoded stay white. Null only for a size that cannot hold bytes.
    QImage picture;
    int bytesDecoded = 0;
    int bytesExpected = 0;
    DecodeError error;
    bool ok() const { return error.fault == DecodeFault::None; }
};

// Reads the output-window text of Convert (or the load text, with four empty texts)
// back into the picture: rows of whole bytes (horizontal) or whole pages of eight rows
// (vertical), whose bits beyond the LCD are not shown. The text must have the exact shape finishing
// gives: header, then format + two hex digits + delimiter per byte, the last delimiter with its
// first character as a blank and trailing blanks gone, footer, blanks around the whole removed.
// Broken into lines (form.perLine > 0), it must have the shape sourceText() gives; a line break may
// be LF or CR LF, and the one at the very end may be missing. Letters compare without regard to
// case, so edited upper-case digits and texts read too; blanks around the whole text are ignored.
// Reading stops at the first fault; the bytes before it are in the picture.
DecodedBytes decodeBytes(const QString &text, const DecodeSettings &settings);

} // namespace convert
