#pragma once

#include "convert/byteconvert.h"

#include <QString>
#include <QStringList>

#include <array>

namespace convert {

// How the byte texts of a picture are laid out as source text.
struct SourceForm
{
    OutputFormat texts; // format, delimiter, header and footer, as typed
    // Before the bytes of every line: "db " or "DATA " for the statement presets.
    QString lineStart;
    // Before every line of bytes when the text is broken into lines.
    QString indent;
    // Broken lines: true when the bytes go on from one line to the next (the delimiter
    // stays at the end of each line but the last, as in a C array); false when every
    // line is a statement of its own (its last delimiter goes, as in "db" lines).
    bool delimiterAtLineEnd = true;
    // A line break after every `perLine` bytes; 0 keeps the whole text on one line.
    // A preset's own is the default of its Bytes per line (12 for XBM, else 0).
    int perLine = 0;
    // Lines before the header and after the footer, as they stand: a preset's include
    // guard and the picture's size. The four boxes do not hold them.
    QStringList before;
    QStringList after;
    // Custom texts: the whole text lower case, as Convert has always finished it. A
    // preset: only the bytes (and the line start) lower case, the rest as it stands.
    bool lowerCaseAll = true;
};

// Ready texts for source code in a language.
enum class SourcePreset
{
    None,
    C,
    Asm,
    Basic,
    Hex,
    Xbm,     // an X bitmap: horizontal bytes, the left pixel in bit 0
    Arduino, // a PROGMEM array for Adafruit GFX's drawBitmap(): horizontal, left pixel in bit 7
};

// The presets offered to users: the name the command line takes and the caption the
// window's "Preset" box shows.
struct SourcePresetChoice
{
    SourcePreset preset;
    const char *name;
    const char *caption;
};

inline constexpr std::array<SourcePresetChoice, 6> kSourcePresets{{
    {SourcePreset::C, "c", "C array"},
    {SourcePreset::Asm, "asm", "Assembler db"},
    {SourcePreset::Basic, "basic", "BASIC data"},
    {SourcePreset::Hex, "hex", "Plain hex"},
    {SourcePreset::Xbm, "xbm", "XBM"},
    {SourcePreset::Arduino, "arduino", "Arduino"},
}};

// The presets of a font table: the first four, which are not pictures.
inline constexpr std::array<SourcePresetChoice, 4> kFontTablePresets{
    {kSourcePresets[0], kSourcePresets[1], kSourcePresets[2], kSourcePresets[3]}};

// The byte layout a preset's format fixes: XBM is horizontal with the left pixel in
// bit 0, the Arduino array horizontal with it in bit 7. Other presets take any layout.
struct PresetLayout
{
    bool fixed = false;
    bool horizontal = true;
    bool swapBits = false;
};
PresetLayout presetLayout(SourcePreset preset);

// The window's "Preset" box: "Custom" (the four texts as typed) before the presets.
inline constexpr const char *kCustomPresetCaption = "Custom";
inline constexpr const char *kCustomPresetName = "custom";

// The ready texts of a preset: what fills Format, Delimiter, Header and Footer, and how
// lines begin. The C, XBM and Arduino presets name the array after the picture and
// put its size in the lines before it (presetFormFor()).
SourceForm presetForm(SourcePreset preset);
// The same for a picture of this name and size: the C array and the Arduino array
// behind an include guard with NAME_WIDTH and NAME_HEIGHT, the XBM's NAME_width and
// NAME_height.
SourceForm presetFormFor(SourcePreset preset, const QString &baseName, int width, int height);
// Whether a preset's header names the picture.
bool presetNamesPicture(SourcePreset preset);

// The base name of a picture made a C identifier: every character that is not an
// ASCII letter, digit or "_" becomes "_"; "img_" goes in front of a name that is
// empty or starts with a digit, and "_img" behind a C keyword or a name of the
// standard library (stdin, free, ...), in any case. Case is kept.
QString cIdentifier(const QString &baseName);
QString cArrayHeader(const QString &baseName);
// The C array's name when no picture file names it.
inline constexpr const char *kDefaultArrayName = "image";

// The four texts of a form as the Header, Format, Delimiter and Footer boxes hold them:
// the line start stands behind the header, so a text of one line reads the same from
// the four texts alone (finishOutput()) as from the form (sourceText()).
OutputFormat fieldTexts(const SourceForm &form);

// The finished source text of the byte texts `body`, which holds `bytes` pieces of
// equal length (format, two hex digits, delimiter each), as convertBytes() gives them.
//
// One line (perLine 0): exactly Convert's finishing (finishOutput()) with the
// line start put behind the header; no line break at the end (unless lines follow).
//
// Broken into lines: the header on a line of its own (when not empty), then a line for
// every perLine bytes: indent, line start, the bytes; each such line is finished like
// Convert finishes the whole text, except that with delimiterAtLineEnd every line but
// the last keeps its delimiter (without trailing blanks). Then the footer on a line of
// its own (when not empty). Every line ends with "\n"; all of it lower case, as
// Convert's text, or with lowerCaseAll false only the bytes and the line start. The
// form's lines before and after stand on lines of their own around it all.
QString sourceText(const QString &body, int bytes, const SourceForm &form);

} // namespace convert
