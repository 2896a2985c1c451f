#pragma once

#include <optional>
#include <string_view>

namespace common {

// The number that plain decimal digits spell, when it lies within [least, most]: no sign,
// no blank, no other character, and not empty. Leading zeros are digits like any other;
// the reading stops as soon as the number passes `most`, so no length can overflow.
// Plain C++ on any character type, so that the simulator, which has no Qt, reads its
// numbers by the same rule as the window and the command line.
template <typename Char>
constexpr std::optional<long long> decimalNumber(std::basic_string_view<Char> text, long long least,
                                                 long long most)
{
    if (text.empty())
        return std::nullopt;
    long long n = 0;
    for (const Char c : text) {
        if (c < Char('0') || c > Char('9'))
            return std::nullopt;
        n = n * 10 + (c - Char('0'));
        if (n > most)
            return std::nullopt;
    }
    if (n < least)
        return std::nullopt;
    return n;
}

constexpr std::optional<long long> decimalNumber(std::string_view text, long long least,
                                                 long long most)
{
    return decimalNumber<char>(text, least, most);
}

} // namespace common
