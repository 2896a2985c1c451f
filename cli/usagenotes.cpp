/*
 * Keeps the long explanatory part of the help as one constant text and hands it out by pointer.
 * Nothing is computed here: the bounds, defaults and exit codes in it are typed words, not taken
 * from the constants and code that put them into effect, so a change of behaviour needs the
 * matching change of words by hand. For instance, cli/serialsend.cpp ends a stopped send with 128
 * plus the signal number, which makes the 130 for SIGINT (2) and the 143 for SIGTERM (15), and
 * messageBytes() in common/filenames.cpp writes the \xE9 form that the output notes promise.
 */
#include "usagenotes.h"

namespace cli {

// The pointer leads to storage that lives as long as the program, so a caller may keep it, must
// not free it and gets the same address on every call. No memory is allocated and no state is
// changed, so the call cannot fail and the order of calls does not matter. The text is plain
// ASCII, its lines are broken and indented by hand, and nothing here wraps them to a terminal's
// width: a longer wording needs its paragraph broken anew, and the continuation lines of the
// presets keep their deeper indent.
const char *usageNotes()
{
    // static is what keeps the returned pointer valid: an automatic array would be gone once the
    // function returns. In a raw string every character stands for itself, so the quotes need no
    // escape and \xE9 is shown as four characters instead of becoming one byte. The literal ends
    // at the first closing parenthesis directly followed by a double quote, so a new note must not
    // hold that pair unless the literal gets a delimiter of its own. The line break after the
    // opening parenthesis belongs to the text, which therefore starts with an empty line before
    // "Pictures:".
    static const char notes[] = R"(
Pictures:
  A one-bit BMP of exactly the LCD size whose palette is black, then white (what
  the window's Save writes) is taken as it is, as the window's Load takes it: a
  black pixel is a set bit, in both byte matrices. Any other picture (PNG, JPEG,
  BMP, GIF, PBM/PGM/PPM, SVG, WebP, TIFF) is imported as the window's Import
  Picture imports it: turned by its orientation tag, then by --rotate (clockwise)
  and --flip, laid onto the LCD by --fit (and --crop-at for fill), scaled in
  linear light, its light set by --brightness, --contrast and --gamma, and made
  one-bit by --threshold, --dither, --tone and --invert.
  Of a picture of several frames the first is taken: an animated GIF's or
  WebP's first frame, a TIFF's first page, an icon file's (ICO, CUR) first
  icon, a PNG's still picture; a first frame that cannot be decoded whole refuses
  the picture (exit 1). Giving any of these options imports such a BMP too.
  --threshold auto (the default) is the best split of the picture's greys without
  a dither, and 128 with one, which keeps the tones. --tone light gives a grey as
  much black as its light asks for (true to the picture; level 128 is 78 % black),
  --tone screen as much as its level (lighter; 128 is 50 % black); atkinson always
  works on screen values.
  - reads the picture from standard input.
  A picture never makes the program open another file: an SVG's images that are
  not inline (data: URLs of PNG, JPEG, GIF, BMP or WebP pictures), its uses of
  other documents and its links and url()s to them are dropped (--verbose tells
  which). An SVG past its bounds is refused: 64 MB (an svgz inflated), entities
  that expand to more than 1,000,000 characters, more than 100,000 characters of
  text, more than 50,000 elements drawn (a <use> counts as what it draws), more
  than 2,000 text elements or 4 MB of path data drawn, elements nested more than
  256 deep.
  Every picture is decoded and drawn in a process of its own: one that takes
  longer than --time-limit ("drawing it takes too long") or more memory than
  --memory-limit ("it needs more memory than allowed") is stopped and refused,
  whole: a picture is never shown with parts left out. Pictures converted at
  once (-j) share the memory: one whose header tells more than 16 MB of pixels
  waits until it fits beside the others, within the address-space limit
  (ulimit -v) and three quarters of the memory available, so large pictures go
  fewer at a time; under such a limit the jobs start one by one while there is
  room. One that cannot fit even alone is refused, "out of memory" with its size;
  one that ran out of memory beside others is converted again alone.

Source text (without --pic):
  Any --size from 1x1 to 1024x1024. Horizontal bytes: every row in whole bytes,
  the left pixel in bit 7 (bit 0 with --swap-bits), the last byte's unused bits
  0. Vertical bytes: every page of 8 rows column by column, the top pixel in bit
  0 (bit 7 with --swap-bits), the last page's unused rows 0. A set bit is black.
  The window's Convert text: every byte as the --format text, two hex digits and
  the --delimiter text; the first character of the last delimiter made a blank
  and the blanks at the end dropped; --header in front and --footer behind;
  blanks around the whole dropped; all of it lower case; no line break at the end.
  Presets (a text given with --format, --delimiter, --header or --footer replaces
  the preset's; under a preset only the bytes are lower case):
    c      #ifndef NAME_H, #define NAME_H, #define NAME_WIDTH W and
           #define NAME_HEIGHT H on lines of their own, then
           static const unsigned char NAME[] = {0x00, 0x1f, ..., 0xff};
           and #endif. NAME is the picture's file name without its extension,
           every character that is not a letter, digit or _ made _ ("img_" in
           front of a leading digit, "_img" behind a C keyword or a name of the
           C library such as stdin); "image" for standard input; upper case in
           the defines
    xbm    #define NAME_width W, #define NAME_height H, then
           static unsigned char NAME_bits[] = {0x00, ...}; an X bitmap: horizontal
           bytes, the left pixel in bit 0 (it implies --swap-bits)
    arduino the guard and the defines of c, #include <stdint.h>, then
           static const uint8_t NAME[] PROGMEM = {0x00, ...}; for Adafruit GFX's
           drawBitmap(): horizontal bytes, the left pixel in bit 7
    asm    db 0x00,0x1f,...,0xff
    basic  data &h00,&h1f,...,&hff
    hex    001f...ff (no texts: the window's default)
  --per-line N puts a line break after every N bytes, and every line ends with a
  line break:
    c      static const unsigned char logo[] = {
               0x00, 0x1f, ..., 0x07,
               ...
               0x80, 0xff
           };
    asm    one "db 0x00,0x1f,...,0x07" line for every N bytes
    basic  one "data &h00,&h1f,...,&h07" line for every N bytes
    hex and texts of your own: the header on a line of its own, then lines of N
           bytes (each keeps its delimiter but the last; blanks at line ends go),
           then the footer on a line of its own.

PIC text (--pic, --send):
  The window's Reformat For Output text: the parameter header ("*", mode, buffer,
  start address, "0", PIC delay, in hex), then the --wait text before every chunk
  of --buffer characters. It takes the seven sizes of --size and the bytes in
  their own bit order only, and no --format, --delimiter or --per-line (of the
  presets only hex). --send sends it to the serial device (8 data bits, no
  parity, 1 stop bit) as the window's Send to LCD does: every character, a pause
  of --xmit-delay before every wait text, then a closing space; with -o the text
  is written to the file too. With --handshake each pause (and one before the
  closing space) ends as soon as the PIC sends XON (0x11) once the chunk before
  it has left, at the latest after --xmit-delay; the program says when pauses
  took the whole delay because no XON came. Ctrl+C or SIGTERM stops once the
  chunk on its way is out (a second one stops at once). A DEVICE without a / is
  in /dev; a path with one is taken as given. --display-eeprom ADDR with --send
  DEVICE sends only the EEPROM display command for --size and --matrix.

Font tables (--font):
  The window's Font Table: the glyphs of --chars (or of the text of --chars-of)
  drawn in the font without anti-aliasing, in the order of their codes, and
  their bytes in --matrix (vertical: every glyph page by page, each page column
  by column, bit 0 on top; horizontal: row by row, bytes of 8 columns, the MSB
  left) as --preset lays them out (default c), every glyph starting a line,
  with --per-line N bytes a line. C and assembler name each glyph's character in
  a comment; before the glyphs, C has the defines NAME_FIRST, _LAST, _COUNT,
  _HEIGHT and, for --fixed, _WIDTH and _BYTES, a proportional table the arrays
  NAME_widths[] and NAME_offsets[], and a table with gaps NAME_ranges[] (first,
  last, index of the first glyph); assembler and BASIC the same as data lines.
  A C table stands behind an include guard, its arrays static const.
  A character the font lacks gets the font's replacement glyph, and the header
  says so. A font that cannot be found or read is exit 1 with its name.

Output:
  One picture: standard output (no -o, or -o -), or the file -o names (an
  existing folder gets BASENAME.txt). Several pictures: -o names a folder (made
  when missing) that gets BASENAME.txt for each picture, BASENAME being its file
  name without the last extension (stdin for standard input); without -o the
  texts go to standard output in the order given, each ending with a line break.
  A file is replaced only once its whole text is written, by a new file: other
  hard links to the old one keep the old text. A device, a FIFO or /dev/stdout is
  written in place. An output that is one of the pictures (also through a link
  or a hard link) is refused. File names are taken byte for byte as given, also
  those that are not UTF-8 (a Latin-1 name): pictures, outputs and their folder,
  the font file; messages show such a byte as \xE9.

Exit status:
  0 done; 1 a picture could not be read or converted, a text could not be
  written, or the serial port failed (one line each on standard error; the other
  pictures are still converted); 2 a wrong option or value, or an option that has
  no effect in the chosen mode (one line, then where to find this help); 130 a
  send stopped by Ctrl+C, 143 by SIGTERM.

Examples:
  tavrel-convert -s 128x64 -m vertical --preset c --per-line 16 -o logo.h logo.png
  tavrel-convert -o build/frames frames/*.png
  tavrel-convert --pic --send /dev/ttyUSB0 --baud 9600 splash.bmp
  tavrel-convert --font Terminus --font-size 16 --chars 32-126 --fixed -o font.h
)";
    // The array turns into a pointer to its first character here, so its length is lost and a
    // reader has to go by the zero byte at the end. The text already ends with the line break
    // after the last example, so a further one would print an empty line. It also holds bare
    // percent signs, as in "78 % black": it has to be printed as data, for instance with fputs or
    // as the argument of %s, because as a printf format the percent sign, the blank and the b
    // after it would be read as a conversion.
    return notes;
}

} // namespace cli
