#pragma once

#include <array>

namespace common {

// The seven LCD sizes the program works with, by size index: the order of the size
// options and of the parameter header's size numbers. Plain C++ (no Qt), so that the
// simulator knows the same sizes.
struct LcdGeometry
{
    int width;
    int height;
    const char *label; // "240x64"
    // The mode character of the parameter header with the horizontal byte matrix: the
    // PIC's display routine for this width and height.
    char horizontalMode;
};

constexpr int kLcdSizeCount = 7;
constexpr std::array<LcdGeometry, kLcdSizeCount> kLcdSizes{{
    {240, 64, "240x64", '0'},
    {128, 64, "128x64", '3'},
    {128, 32, "128x32", '4'},
    {256, 128, "256x128", '0'},
    {240, 128, "240x128", '3'},
    {128, 128, "128x128", '4'},
    {256, 64, "256x64", '0'},
}};

constexpr bool isLcdSizeIndex(int index)
{
    return index >= 0 && index < kLcdSizeCount;
}

// The index of the size, or -1 when the program has no such size.
constexpr int lcdSizeIndex(int width, int height)
{
    for (int i = 0; i < kLcdSizeCount; ++i) {
        if (kLcdSizes[std::size_t(i)].width == width && kLcdSizes[std::size_t(i)].height == height)
            return i;
    }
    return -1;
}

// Source text takes any size from 1 x 1 to kMaxFreeSide x kMaxFreeSide; the PIC takes
// only the seven sizes above.
constexpr int kMaxFreeSide = 1024;

constexpr bool isFreeSize(int width, int height)
{
    return width >= 1 && height >= 1 && width <= kMaxFreeSide && height <= kMaxFreeSide;
}

constexpr bool isPicSize(int width, int height)
{
    return lcdSizeIndex(width, height) >= 0;
}

// Whole bytes of a row of horizontal bytes, and whole pages of eight rows of vertical
// bytes: the last byte or page is padded with 0 bits.
constexpr int bytesPerRow(int width)
{
    return (width + 7) / 8;
}
constexpr int pagesOf(int height)
{
    return (height + 7) / 8;
}

} // namespace common
