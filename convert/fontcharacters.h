#pragma once

#include "common/status.h"

#include <QList>
#include <QString>

namespace convert {

// The most characters a font table takes: the whole Basic Multilingual Plane.
inline constexpr int kMaxTableCharacters = 65536;

// The characters of a range text such as "32-126,176,0x20AC": ranges and single
// characters separated by commas, each number decimal or hex with "0x"; blanks around
// the parts are allowed. The codes come back in ascending order without repeats.
// A wrong part ("abc", "126-32", a surrogate, beyond U+10FFFF) or more than
// kMaxTableCharacters characters is a failure that names the part.
common::Result<QList<char32_t>> parseCharacterRanges(const QString &text);

// The characters a text holds, in ascending order without repeats; line breaks, tabs
// and other control characters are left out.
QList<char32_t> charactersOfText(const QString &text);

// A run of consecutive codes in a table, and the table index of its first glyph.
struct CharacterRange
{
    char32_t first = 0;
    char32_t last = 0;
    int firstIndex = 0;
};

// The ascending codes as runs of consecutive codes.
QList<CharacterRange> rangesOf(const QList<char32_t> &codes);

// The ascending codes as the range text parseCharacterRanges() reads: "32-126,176,8364".
QString rangeText(const QList<char32_t> &codes);

// How comments name a character: "65 'A'" for printable ASCII, "8364 U+20AC" otherwise.
QString characterName(char32_t code);

} // namespace convert
