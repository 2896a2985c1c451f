#pragma once

#include "picture/lightpicture.h"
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
    double shrink = 1;                // see LightPicture::shrink

    std::uint8_t level(int x, int y) const { return levels[std::size_t(y) * size.width() + x]; }
};

// Lays the picture onto an LCD of the given size by the placement (turned and flipped,
// then fitted; see Placement) and turns it grey. The grey level is the Rec. 709 luminance
// (0.2126 R + 0.7152 G + 0.0722 B) in linear light, encoded back to sRGB, so a pure grey
// keeps its level; scaling is done in linear light (see scaledLight()). Transparent pixels
// are laid over white as picture viewers show them; LCD pixels the picture does not cover
// are white.
//
// This is the costly step: keep its result and re-run only toOneBit() when the
// threshold, dither, tone or invert change. A null picture gives an all-white LCD; an
// empty LCD size gives an empty GreyPicture.
GreyPicture prepareGrey(const QImage &picture, QSize lcd, const Placement &placement);

// prepareGrey() in its two steps, for a caller that moves the crop of Fit::FillCrop often:
// fitLight() does the costly work once for a fit and orientation, placeOnLcd() then
// cuts and encodes for each crop position.
//
// The picture turned and scaled to its fit's size (for Fit::Original, only the part that
// lands on the LCD), in linear light. Empty for a null picture or an empty LCD.
LightPicture fitLight(const QImage &picture, QSize lcd, const Placement &placement);

// The fitted picture of fitLight() with the same LCD size, fit and orientation, laid on
// the LCD: centred (Inside), cut at placement.cropAt (FillCrop) or from the top-left.
GreyPicture placeOnLcd(const LightPicture &fitted, QSize lcd, const Placement &placement);

} // namespace picture
