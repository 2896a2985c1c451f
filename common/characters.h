#pragma once

#include "common/decimalnumber.h"

#include <QChar>
#include <QString>
#include <QStringView>

namespace common {

// The value of a hex digit of either case, or -1 for any other character.
constexpr int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    const int folded = u | 0x20;
    if (folded >= u'a' && folded <= u'f')
        return folded - u'a' + 10;
    return -1;
}

constexpr bool isHexDigit(QChar c)
{
    return hexValue(c) >= 0;
}

// The number the hex digits spell; every character must be a hex digit.
qint64 hexNumber(QStringView digits);

// decimalNumber() of a Qt text, within bounds that an int holds.
inline std::optional<int> decimalNumber(QStringView text, int least, int most)
{
    const std::optional<long long> n =
        decimalNumber<char16_t>({text.utf16(), std::size_t(text.size())}, least, most);
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

// A whole number within [least, most]: decimalNumber() after an optional sign ("-100",
// "+5", "0").
inline std::optional<int> signedDecimalNumber(QStringView text, int least, int most)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative || text.startsWith(u'+') ? text.mid(1) : text;
    if (negative) {
        const std::optional<int> n =
            least <= 0 ? decimalNumber(digits, qMax(0, -most), -least) : std::nullopt;
        return n ? std::optional<int>(-*n) : std::nullopt;
    }
    return most >= 0 ? decimalNumber(digits, qMax(0, least), most) : std::nullopt;
}

// A character as messages name it: 'g', "a blank", or U+0009 for one that does not print.
QString quotedCharacter(QChar c);

// The text without blanks at either end. Blanks are the space character only: tabs and
// line breaks are part of the text.
QString trimBlanks(const QString &text);
// The text without blanks at its start, or at its end.
QString withoutLeadingBlanks(const QString &text);
QString withoutTrailingBlanks(const QString &text);

} // namespace common
