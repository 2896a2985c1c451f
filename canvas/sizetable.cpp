#include "sizetable.h"

#include <cstdint>

namespace canvas {

namespace {
constexpr double kNarrow = 0.5333;
constexpr double kWide = 1.0667;
} // namespace

BoxSize boxSizeFor(int index, int baseHeight, int baseWidth)
{
    const double h = baseHeight;
    const double w = baseWidth;
    // Twice the base height is a 16-bit integer product in the original design.
    const auto twiceHeight = static_cast<float>(static_cast<std::int16_t>(baseHeight * 2));
    switch (index) {
    case 1:
        return {static_cast<float>(h), static_cast<float>(w * kNarrow)};
    case 2:
        return {static_cast<float>(h / 2), static_cast<float>(w * kNarrow)};
    case 3:
        return {twiceHeight, static_cast<float>(w * kWide)};
    case 4:
        return {twiceHeight, static_cast<float>(w)};
    case 5:
        return {twiceHeight, twiceHeight};
    case 6:
        return {static_cast<float>(h), static_cast<float>(w * kWide)};
    default:
        return {static_cast<float>(h), static_cast<float>(w)};
    }
}

} // namespace canvas
