#pragma once

#include "convert/byteconvert.h"
#include "convert/sourcetext.h"

#include <QImage>
#include <QString>
#include <QStringList>

// What the LCD preview reads: the output window's text and the facts the text alone
// does not tell.
struct PreviewInput
{
    QString text;    // the output window's text, as it would be copied or sent
    int width = 240; // the canvas's LCD size
    int height = 64;
    // The matrix that made the bytes: the last Convert's, horizontal for a load text.
    bool bytesHorizontal = true;
    bool bytesSwapped = false; // and made them with "Swap bits in each byte"
    // The bytes came from Convert with the format texts around them; a load text has none.
    bool formatted = false;
    bool oneIsBlack = true; // "Load inverted" in the horizontal bytes
    // The horizontal bytes are the rows of the file loaded last, not made from the canvas.
    bool bytesFromFile = true;
    // How Convert lays the bytes out now: Header, Format, Delimiter and Footer as typed,
    // the chosen preset's line layout and the bytes per line.
    convert::SourceForm form;
    QString waitText;             // the wait text between the chunks of a PIC text
    bool windowHorizontal = true; // the Byte Matrix choice, for headers that leave it open
    QImage canvas;                // the canvas the picture is compared with
    bool drawnSinceLoad = false;  // the canvas is no longer the loaded file's picture
};

enum class PreviewKind
{
    Empty,    // nothing but blanks
    ByteText, // the load text or Convert's bytes
    PicText,  // the prepared text for the PIC: header, wait texts and chunks
};

// The decoded picture and the parts of the status line, in their order of priority.
struct Preview
{
    PreviewKind kind = PreviewKind::Empty;
    // Format_RGB32, 0xFF000000 dark and 0xFFFFFFFF light, the size the text decodes to;
    // what a fault left undecoded stays light.
    QImage picture;
    int bytesDecoded = 0;
    // Format_Grayscale8 of the picture's size, 255 where the picture and the canvas
    // differ; null when not compared.
    QImage differences;
    int differing = -1; // -1 when not compared

    QString problem;    // "Not decodable: ...", or why there is nothing to decode
    QString header;     // "PIC header: ..." for a PIC text whose header was read
    QString comparison; // "Matches the canvas", "N pixels differ from the canvas", ...
    QStringList notes;  // why the picture may differ from the canvas

    // The parts joined in order on one line.
    QString statusLine() const;
};

// Recognises the kind of text and decodes it as the PIC (for a PIC text) or the
// converter (for byte text) reads it, then compares the picture with the canvas when
// nothing went wrong. A byte text is Convert's when it begins as Convert's header
// would; otherwise a text that begins with "*" or the wait text is a PIC text.
// The PIC text's header decides its size and matrix; its horizontal bytes show a 1 bit
// dark, as the LCD does.
Preview previewOf(const PreviewInput &in);
