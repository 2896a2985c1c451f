#pragma once

#include "canvas/sizetable.h"

#include <cmath>
#include <cstdint>

// The on-screen box of an LCD size by the rule the size table follows: the base box
// is the box for 240 x 64; its height scales with the LCD height relative to 64 and
// its width with the width relative to 240, that factor taken to four decimals; a
// square LCD gets a square box of twice the base height. Quotients are exact, twice
// the base height is a 16-bit integer.
inline canvas::BoxSize boxByRule(int width, int height, int baseHeight, int baseWidth)
{
    const auto twice = float(std::int16_t(baseHeight * 2));
    const float boxHeight = height > 64 ? twice : float(baseHeight * (height / 64.0));
    const double factor = std::round(width / 240.0 * 10000) / 10000;
    const float boxWidth = width == height ? twice : float(baseWidth * factor);
    return {boxHeight, boxWidth};
}
