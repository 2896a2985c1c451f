#pragma once

#include "picture/greypicture.h"
#include "picture/lightadjust.h"

#include <QImage>

namespace picture {

enum class Dither
{
    None,           // a hard threshold
    FloydSteinberg, // error diffusion to four neighbours
    Atkinson,       // error diffusion of 3/4 of the error to six neighbours: more contrast
    Bayer4,         // ordered dither, 4 x 4 Bayer matrix
    Bayer8,         // ordered dither, 8 x 8 Bayer matrix
};

// What share of black a grey level asks a dither for.
enum class Tone
{
    Light,  // "Light (linear)": the share of light the level gives off, as the eye sums it
            // up from a distance (level 128 is 22 % of white's light: 78 % black)
    Screen, // "Screen values (lighter)": the level itself as a share of 255 (level 128:
            // 50 % black), as most converters do; lighter in the middle tones
};

// The threshold that best splits the grey picture's histogram into two classes (Otsu's
// method), as a OneBitOptions threshold: levels below it are the dark class. Only the
// pixels the picture covers count (GreyPicture::covered, or all when that is empty), so
// white borders of Fit::Inside or Fit::Original do not pull the threshold. With several
// equally good splits it takes the middle one, so on a picture of two levels it lands
// half-way between them (above the darker, at most the lighter). A flat or empty picture
// gives 128.
int otsuThreshold(const GreyPicture &grey);

// The Auto threshold of a hard threshold: otsuThreshold(), except for line art shrunk,
// a drawing or text of one ink on a plain ground (the most common level, give or take
// two, holds at least half the pixels the picture covers) that was shrunk by more than
// kLineArtShrink. Shrinking in light turns its thin lines into greys as light as the
// share of ink they cover (a 1-pixel line at 2:1 covers a quarter to a half of a pixel),
// and a split of the histogram drops the lightest of them. So there a pixel takes the
// ink once it covers kInkShare of it: the threshold lies at that share of the way from
// the ground's light to the ink's (the darkest or, on a dark ground, the lightest
// level of the picture, leaving aside the last half per cent as noise).
inline constexpr double kLineArtShrink = 1.25;
inline constexpr double kInkShare = 0.2;
int autoThreshold(const GreyPicture &grey);

struct OneBitOptions
{
    // Dither::None: a pixel is black when its grey level is below the threshold, so 0
    // makes everything white and 256 everything black (values are clamped to 0 .. 256).
    //
    // Dithering: 128 is neutral. The threshold moves the middle of the tone scale: grey
    // levels are remapped by two straight lines through (0, 0), (threshold, 128) and
    // (255, 255) before they go into the dither's tone scale, so a higher threshold makes the
    // picture darker and a lower one lighter, while pure black and pure white stay as
    // they are (threshold clamped to 1 .. 254 here).
    int threshold = 128;
    Dither dither = Dither::None;
    bool invert = false; // swaps black and white in the result
    Tone tone = Tone::Light;
    // Applied to the grey levels before anything else (see adjusted()).
    LightAdjustment light{};
};

// The tone scale a dither works in for the chosen tone. Floyd-Steinberg and the ordered
// dithers follow it exactly. Atkinson drops a quarter of every error, so the ends of its
// scale come out solid whatever it works in; in linear light that makes levels 0 .. 100
// solid black, on screen values only 0 .. 33 (and 222 .. 255 solid white), so it always
// works on screen values. A hard threshold compares grey levels and has no tone scale.
Tone toneScaleOf(Dither dither, Tone chosen);

// Whether the chosen tone changes what the dither gives: for Floyd-Steinberg and the
// ordered dithers.
bool followsTone(Dither dither);

// The one-bit picture of the grey picture, the size of the grey picture, as
// QImage::Format_RGB32 with every pixel exactly 0xFF000000 (black) or 0xFFFFFFFF (white).
// Dithering works in the tone scale of toneScaleOf(), so with Tone::Light a flat grey comes
// out with the share of black its light asks for; error diffusion runs serpentine (rows
// alternate direction). Cheap:
// re-run it for every threshold, dither or invert change. An empty grey picture, or one
// whose levels do not match its size, gives a null image.
QImage toOneBit(const GreyPicture &grey, const OneBitOptions &options);

} // namespace picture
