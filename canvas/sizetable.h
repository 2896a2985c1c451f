#pragma once

#include "common/lcdsizes.h"

#include <array>

namespace canvas {

// One row of the LCD size table: the size and the label beside its option.
struct LcdSize
{
    int width;
    int height;
    const char *label;
    const char *labelName; // objectName of the label beside the option
};

constexpr int kSizeCount = common::kLcdSizeCount;

namespace detail {
constexpr LcdSize sizeRow(int index, const char *labelName)
{
    const common::LcdGeometry &g = common::kLcdSizes[std::size_t(index)];
    return {g.width, g.height, g.label, labelName};
}
} // namespace detail

// Index = optgrf index.
constexpr std::array<LcdSize, kSizeCount> kSizes{{
    detail::sizeRow(0, "Label14"),
    detail::sizeRow(1, "Label15"),
    detail::sizeRow(2, "Label16"),
    detail::sizeRow(3, "Label17"),
    detail::sizeRow(4, "Label19"),
    detail::sizeRow(5, "Label18"),
    detail::sizeRow(6, "Label20"),
}};

// Top-to-bottom order of the size options on screen.
constexpr std::array<int, kSizeCount> kScreenOrder{3, 6, 0, 4, 5, 1, 2};

// The on-screen box of an LCD grid, in device-independent pixels.
struct BoxSize
{
    int height;
    int width;
};

// The box of a width x height grid at k screen pixels per LCD pixel: w k x h k, so
// that every LCD pixel is a whole square of k x k.
constexpr BoxSize boxSizeFor(int width, int height, int pixelSize)
{
    return {height * pixelSize, width * pixelSize};
}

} // namespace canvas
