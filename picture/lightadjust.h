#pragma once

#include "picture/greypicture.h"

namespace picture {

// Brightness, contrast and gamma of the picture's light, applied to the grey picture
// before the threshold or the dither. Neutral: 0, 0 and 1, which leave every level as it
// is.
struct LightAdjustment
{
    int brightness = 0; // kMinBrightness .. kMaxBrightness
    int contrast = 0;   // kMinContrast .. kMaxContrast
    double gamma = 1.0; // kMinGamma .. kMaxGamma

    bool isNeutral() const { return brightness == 0 && contrast == 0 && gamma == 1.0; }
};

inline constexpr int kMinBrightness = -100;
inline constexpr int kMaxBrightness = 100;
inline constexpr int kMinContrast = -100;
inline constexpr int kMaxContrast = 100;
inline constexpr double kMinGamma = 0.1;
inline constexpr double kMaxGamma = 10.0;

// The light (0 black .. 1 white) adjusted, in this order: brightness moves it its share
// of the way to white (above 0) or to black (below 0), so 100 makes all white and -100
// all black; contrast spreads it from the middle light, 0.5 (above 0: by 1 / (1 - c), so
// 100 splits it at the middle; below 0: by 1 + c, so -100 makes all the middle light);
// gamma raises it to the power 1 / gamma, so above 1 lightens the middle tones and below 1
// darkens them. Values outside their ranges are taken at the nearest end.
double adjustedLight(double light, const LightAdjustment &adjustment);

// The grey picture with every level's light adjusted; the picture itself when neutral.
GreyPicture adjusted(const GreyPicture &grey, const LightAdjustment &adjustment);

} // namespace picture
