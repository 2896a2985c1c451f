#pragma once

#include "convert/byteconvert.h"

#include <QString>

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
    int perLine = 0;
};

// Ready texts for source code in a language.
enum class SourcePreset
{
    None,
    C,
    Asm,
    Basic,
    Hex,
};

// The presets offered to users: the name the command line takes and the caption the
// window's "Preset" box shows.
struct SourcePresetChoice
{
    SourcePreset preset;
    const char *name;
    const char *caption;
};

inline constexpr std::array<SourcePresetChoice, 4> kSourcePresets{{
    {SourcePreset::C, "c", "C array"},
    {SourcePreset::Asm, "asm", "Assembler db"},
    {SourcePreset::Basic, "basic", "BASIC data"},
    {SourcePreset::Hex, "hex", "Plain hex"},
}};

// The window's "Preset" box: "Custom" (the four texts as typed) before the presets.
inline constexpr const char *kCustomPresetCaption = "Custom";
inline constexpr const char *kCustomPresetName = "custom";

// The ready texts of a preset: what fills Format, Delimiter, Header and Footer, and how
// lines begin. For SourcePreset::C the header is cArrayHeader() of the picture's name,
// which the caller fills in per picture.
SourceForm presetForm(SourcePreset preset);

// The base name of a picture made a C identifier: every character that is not an
// ASCII letter, digit or "_" becomes "_"; "img_" goes in front of a name that is
// empty or starts with a digit, and "_img" behind a C keyword. Case is kept (the
// finishing lower-cases the whole text anyway).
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
// line start put behind the header; no line break at the end.
//
// Broken into lines: the header on a line of its own (when not empty), then a line for
// every perLine bytes: indent, line start, the bytes; each such line is finished like
// Convert finishes the whole text, except that with delimiterAtLineEnd every line but
// the last keeps its delimiter (without trailing blanks). Then the footer on a line of
// its own (when not empty). Every line ends with "\n"; all of it lower case, as
// Convert's text.
QString sourceText(const QString &body, int bytes, const SourceForm &form);

} // namespace convert
