#pragma once

#include "picture/picturefit.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

namespace picture {

// A picture in linear light: the Rec. 709 luminance of each pixel, 0 black .. 65535
// white, row by row from the top-left.
struct LightPicture
{
    QSize size;
    std::vector<std::uint16_t> light; // size.width() * size.height() entries
    // Picture pixels per pixel along the side shrunk the most; 1 for a picture not shrunk.
    double shrink = 1;

    std::uint16_t at(int x, int y) const { return light[std::size_t(y) * size.width() + x]; }
};

// The luminance of a part of the picture, scaled to `size`. Every kind of picture is
// taken the same way: its colours in sRGB (a picture with another colour profile is
// converted), a transparent one laid over white in sRGB values as picture viewers show
// it, then turned into linear light, and only then scaled, so a one-bit or palette
// picture comes out as a true-colour one would. Shrinking averages the light of the
// area each new pixel covers (to the fraction of a pixel); enlarging interpolates it
// linearly. An empty part or size gives an empty picture.
LightPicture scaledLight(const QImage &picture, QRect part, QSize size);

// The picture at half its size (odd sides rounded up), each pixel the average light of
// the 2 x 2 pixels it covers, channel by channel, encoded back to sRGB: what a decoder's
// half-size decode gives, but in light, so fine detail keeps its tone (a one-pixel
// checker becomes level 188, half the light, not 128). Transparency is laid over white
// first, as scaledLight() lays it. A picture in another colour profile is converted to
// sRGB first. The result is Format_RGB32 (Format_Grayscale8 for a grey picture).
QImage halvedInLight(const QImage &picture);

// The picture turned and flipped (see Orientation).
LightPicture oriented(const LightPicture &picture, Orientation orientation);

} // namespace picture
