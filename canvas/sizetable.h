#pragma once

#include <array>

namespace canvas {

// One row of the LCD size table. The box factors scale the base box (the box
// for 240 x 64) to the on-screen box of this size.
struct LcdSize
{
    int width;
    int height;
    const char *label;
    const char *labelName; // objectName of the label beside the option
};

constexpr int kSizeCount = 7;

// Index = optgrf index.
constexpr std::array<LcdSize, kSizeCount> kSizes{{
    {240, 64, "240x64", "Label14"},
    {128, 64, "128x64", "Label15"},
    {128, 32, "128x32", "Label16"},
    {256, 128, "256x128", "Label17"},
    {240, 128, "240x128", "Label19"},
    {128, 128, "128x128", "Label18"},
    {256, 64, "256x64", "Label20"},
}};

// Top-to-bottom order of the size options on screen.
constexpr std::array<int, kSizeCount> kScreenOrder{3, 6, 0, 4, 5, 1, 2};

// The on-screen box of a size, in the unit of the base box.
struct BoxSize
{
    float height;
    float width;
};

// Box size for size index i (0..6) from the base box. 128/240 and 256/240 are the
// four-decimal constants 0.5333 and 1.0667; 128 x 128 is square at twice the base height.
BoxSize boxSizeFor(int index, int baseHeight, int baseWidth);

} // namespace canvas
