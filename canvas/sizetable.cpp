/*
 * Turns the base box and a size index into the on-screen box: the index picks a row of the size
 * table, and that row's two rules scale height and width independently of each other.
 */
#include "canvas/sizetable.h"

#include <cstdint>

namespace canvas {

namespace {
constexpr double kNarrow = 0.5333;
constexpr double kWide = 1.0667;
} // namespace

BoxSize boxSizeFor(int index, int baseHeight, int baseWidth)
{
    // An index outside the table falls back to row 0, so the lookup stays in bounds.
    const LcdSize &row = kSizes[std::size_t(index >= 0 && index < kSizeCount ? index : 0)];
    const double h = baseHeight;
    const double w = baseWidth;
    // Doubling passes through 16 bits, so a base height of 100 gives 200, while 16383 is the
    // largest that still fits. Both the Twice height and the square width take this value, which
    // keeps the square's sides equal.
    const auto twiceHeight = static_cast<float>(static_cast<std::int16_t>(baseHeight * 2));
    BoxSize box{};
    switch (row.boxHeight) {
    case BoxHeight::Base:
        box.height = static_cast<float>(h);
        break;
    case BoxHeight::Half:
        box.height = static_cast<float>(h / 2);
        break;
    case BoxHeight::Twice:
        box.height = twiceHeight;
        break;
    }
    switch (row.boxWidth) {
    case BoxWidth::Base:
        box.width = static_cast<float>(w);
        break;
    case BoxWidth::Narrow:
        box.width = static_cast<float>(w * kNarrow);
        break;
    case BoxWidth::Wide:
        box.width = static_cast<float>(w * kWide);
        break;
    case BoxWidth::TwiceBaseHeight:
        box.width = twiceHeight;
        break;
    }
    return box;
}

} // namespace canvas
