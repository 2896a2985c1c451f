#pragma once

#include <QList>
#include <QString>

namespace piclink {

// The parameter header at the front of a prepared PIC text.
struct PicHeader
{
    QChar mode;              // '0', '3', '4' direct to the LCD, '1' into the EEPROM
    int buffer = 0;          // characters per chunk: 2, 4, 8, 16, 32, 64 or 128
    qint64 startAddress = 0; // four hex digits, more when the address needs them
    int delay = 0;           // ms, the hex after the "0" that ends the address
    qsizetype length = 0;    // characters of the header in the text
};

enum class PicTextFault
{
    None,
    UnreadableWait,    // the wait text is empty or all hex digits: it cannot be told from data
    TextEndsEarly,     // the text ends inside the header, or right after a wait text
    NoStar,            // the first character is not "*"
    BadMode,           // the mode is not 0, 1, 3 or 4
    NotHexDigit,       // a header field has a character that is not a hex digit
    BadBuffer,         // the buffer is not a power of two from 2 to 128
    FieldsTooShort,    // fewer than six address and delay digits before the wait text
    NoZeroBeforeDelay, // the "0" between the start address and the delay is missing
    FieldsTooLong,     // more address and delay digits than any header has
    MissingWait,       // no wait text where a chunk should begin
    ShortChunk,        // a chunk that is not the last has fewer than `buffer` characters
};

struct PicTextError
{
    PicTextFault fault = PicTextFault::None;
    qsizetype position = 0; // 1-based character index in the text; 0 for the wait text
    QString expected;
    QString found;
    int chunk = 0;   // 1-based chunk the fault concerns, 0 for the header
    QString message; // ready for the user
};

struct PicText
{
    PicHeader header;
    QString data; // the chunks joined in order, up to the first fault
    int chunks = 0;
    bool closingBlank = false; // the blank the sender puts after the last chunk was there
    qsizetype waitLength = 0;
    PicTextError error;
    bool ok() const { return error.fault == PicTextFault::None; }

    // Where the data character at 1-based position `dataPosition` stands in the text
    // (1-based): header, one wait text per chunk up to it, and the data before it.
    // One past the data maps to one past the last chunk.
    qsizetype textPosition(qsizetype dataPosition) const;
};

// Reads a prepared PIC text the way the PIC does: "*", the mode, the buffer in two hex
// digits, the start address (at least four hex digits), "0" and the delay in hex (one
// digit below 16, two from 16), then a wait text before every chunk of `buffer`
// characters; the last chunk may be shorter. Hex letters of either case read. The
// wait text must hold a character that is not a hex digit, or the header's end and
// the chunks could not be found. A single blank after the last chunk is taken as the
// sender's closing blank. A text without any wait text reads as a header alone when
// all of it has the header's shape.
PicText parsePicText(const QString &text, const QString &waitText);

// The LCD size and byte matrix the PIC uses for a header's mode, given the size index
// (0..6) and matrix the caller expects. Mode "1" (EEPROM) and mode "0" (240x64,
// 256x128, 256x64 horizontal, or any size vertical) leave part of it to the caller;
// modes "3" (128x64, 240x128) and "4" (128x32, 128x128) are horizontal. When the mode
// contradicts the caller, the header wins and `conflict` says how.
struct PicLayout
{
    int sizeIndex = -1; // -1 when the header allows several sizes, none the caller's
    bool horizontal = true;
    bool sizeFromCaller = false;   // the header does not name one size; the caller's was taken
    bool matrixFromCaller = false; // the header allows both matrices; the caller's was taken
    QList<int> headerSizes;        // the sizes the mode allows with this matrix
    QString conflict;              // empty when the header agrees with the caller
};
PicLayout picLayout(QChar mode, int callerSizeIndex, bool callerHorizontal);

// A short description, e.g. "240x64, horizontal, buffer 32, delay 10 ms, direct LCD"
// or "128x64, vertical, buffer 16, delay 20 ms, EEPROM at 0x03e8".
QString describeHeader(const PicHeader &header, const PicLayout &layout);

} // namespace piclink
