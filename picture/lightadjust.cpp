/*
 * Changes the tones of a grey picture through a table: each of the 256 sRGB levels is decoded to
 * light, adjusted and encoded once, and the pixels are then only looked up.
 */
#include "picture/lightadjust.h"

#include "picture/srgbtables.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace picture {

double adjustedLight(double light, const LightAdjustment &adjustment)
{
    const double brightness =
        std::clamp(adjustment.brightness, kMinBrightness, kMaxBrightness) / double(kMaxBrightness);
    const double contrast =
        std::clamp(adjustment.contrast, kMinContrast, kMaxContrast) / double(kMaxContrast);
    const double gamma = std::clamp(adjustment.gamma, kMinGamma, kMaxGamma);
    double l = std::clamp(light, 0.0, 1.0);
    l = brightness >= 0 ? l + brightness * (1 - l) : l * (1 + brightness);
    constexpr double kMiddle = 0.5;
    // Full contrast is a case of its own because 1 / (1 - contrast) would divide by zero.
    if (contrast >= 1)
        l = l < kMiddle ? 0 : l > kMiddle ? 1 : kMiddle;
    else
        l = kMiddle + (l - kMiddle) * (contrast >= 0 ? 1 / (1 - contrast) : 1 + contrast);
    // Contrast can overshoot: at 50, light 0.9 becomes 0.5 + 0.4 * 2 = 1.3. A negative value would
    // make pow() give NaN for most gammas.
    l = std::clamp(l, 0.0, 1.0);
    return std::pow(l, 1 / gamma);
}

GreyPicture adjusted(const GreyPicture &grey, const LightAdjustment &adjustment)
{
    if (adjustment.isNeutral())
        return grey;
    std::array<std::uint8_t, 256> levelOf{};
    const auto &linear = srgb::linearFloat();
    const auto &encoded = srgb::levelOfLinear16();
    for (std::size_t level = 0; level < levelOf.size(); ++level) {
        const double light = adjustedLight(double(linear[level]), adjustment);
        levelOf[level] = encoded[std::size_t(std::lround(light * 65535.0))];
    }
    // Copying the whole picture keeps its size, covered area and shrink, which autoThreshold()
    // reads.
    GreyPicture out = grey;
    for (std::uint8_t &level : out.levels)
        level = levelOf[level];
    return out;
}

} // namespace picture
