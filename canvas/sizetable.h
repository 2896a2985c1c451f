#pragma once

#include "common/lcdsizes.h"

#include <array>

namespace canvas {

// How the on-screen box of a size follows from the base box (the box for 240 x 64).
enum class BoxHeight
{
    Base,  // base height
    Half,  // base height / 2
    Twice, // base height x 2
};
enum class BoxWidth
{
    Base,            // base width
    Narrow,          // base width x 0.5333 (128 / 240 to four decimals)
    Wide,            // base width x 1.0667 (256 / 240 to four decimals)
    TwiceBaseHeight, // square box: as wide as it is high
};

// One row of the LCD size table: the size, the label beside its option and how its
// box follows from the base box.
struct LcdSize
{
    int width;
    int height;
    const char *label;
    const char *labelName; // objectName of the label beside the option
    BoxHeight boxHeight;
    BoxWidth boxWidth;
};

constexpr int kSizeCount = common::kLcdSizeCount;

namespace detail {
constexpr LcdSize sizeRow(int index, const char *labelName, BoxHeight height, BoxWidth width)
{
    const common::LcdGeometry &g = common::kLcdSizes[std::size_t(index)];
    return {g.width, g.height, g.label, labelName, height, width};
}
} // namespace detail

// Index = optgrf index.
constexpr std::array<LcdSize, kSizeCount> kSizes{{
    detail::sizeRow(0, "Label14", BoxHeight::Base, BoxWidth::Base),
    detail::sizeRow(1, "Label15", BoxHeight::Base, BoxWidth::Narrow),
    detail::sizeRow(2, "Label16", BoxHeight::Half, BoxWidth::Narrow),
    detail::sizeRow(3, "Label17", BoxHeight::Twice, BoxWidth::Wide),
    detail::sizeRow(4, "Label19", BoxHeight::Twice, BoxWidth::Base),
    detail::sizeRow(5, "Label18", BoxHeight::Twice, BoxWidth::TwiceBaseHeight),
    detail::sizeRow(6, "Label20", BoxHeight::Base, BoxWidth::Wide),
}};

// Top-to-bottom order of the size options on screen.
constexpr std::array<int, kSizeCount> kScreenOrder{3, 6, 0, 4, 5, 1, 2};

// The on-screen box of a size, in the unit of the base box.
struct BoxSize
{
    float height;
    float width;
};

// Box size for size index i (0..6) from the base box: products and quotients in double
// precision handed over as single precision; twice the base height in 16-bit integers.
BoxSize boxSizeFor(int index, int baseHeight, int baseWidth);

} // namespace canvas
