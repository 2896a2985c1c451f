#pragma once

#include "picture/picturefit.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace picture {

// An LCD-sized grey picture: one sRGB-encoded level per pixel, 0 black .. 255 white,
// row by row from the top-left.
struct GreyPicture
{
    QSize size;
    QRect covered;                    // the LCD pixels the picture covers; the rest is white
    std::vector<std::uint8_t> levels; // size.width() * size.height() entries

    std::uint8_t level(int x, int y) const { return levels[std::size_t(y) * size.width() + x]; }
};

// Lays the picture onto an LCD of the given size by the fit mode (see Fit) and turns it
// grey. The grey level is the Rec. 709 luminance (0.2126 R + 0.7152 G + 0.0722 B) of the
// sRGB colour, taken in linear light and encoded back to sRGB, so a pure grey keeps its
// level. Transparent pixels are composited over white in linear light; LCD pixels the
// picture does not cover are white. A picture with a colour profile other than sRGB is
// converted to sRGB first. Scaling is smooth (area-averaged when shrinking).
//
// This is the costly step: keep its result and re-run only toOneBit() when the
// threshold, dither or invert change. A null picture gives an all-white LCD; an empty
// LCD size gives an empty GreyPicture.
GreyPicture prepareGrey(const QImage &picture, QSize lcd, Fit fit);

} // namespace picture
