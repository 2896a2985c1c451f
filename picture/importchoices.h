#pragma once

#include "picture/onebit.h"
#include "picture/picturefit.h"

#include <array>

namespace picture {

// The fits and dithers offered to users, in the order they are offered: the name the
// command line takes, the caption the import dialog shows and, for the fits, a few words
// behind the name in the command line's help.
struct FitChoice
{
    Fit fit;
    const char *name;
    const char *caption;
    const char *helpNote; // nullptr: the name says it all
};

inline constexpr std::array<FitChoice, 4> kFitChoices{{
    {Fit::Inside, "fit", "Fit inside", "inside, aspect kept"},
    {Fit::FillCrop, "fill", "Fill and crop", "and crop"},
    {Fit::Stretch, "stretch", "Stretch", nullptr},
    {Fit::Original, "none", "Original size", "original size from the top left"},
}};

struct DitherChoice
{
    Dither dither;
    const char *name;
    const char *caption;
};

inline constexpr std::array<DitherChoice, 5> kDitherChoices{{
    {Dither::None, "none", "None"},
    {Dither::FloydSteinberg, "floyd-steinberg", "Floyd-Steinberg"},
    {Dither::Atkinson, "atkinson", "Atkinson"},
    {Dither::Bayer4, "bayer4", "Ordered 4x4"},
    {Dither::Bayer8, "bayer8", "Ordered 8x8"},
}};

// The table's entry of a fit or a dither.
constexpr const FitChoice &choiceOf(Fit fit)
{
    for (const FitChoice &c : kFitChoices) {
        if (c.fit == fit)
            return c;
    }
    return kFitChoices.front();
}

constexpr const DitherChoice &choiceOf(Dither dither)
{
    for (const DitherChoice &c : kDitherChoices) {
        if (c.dither == dither)
            return c;
    }
    return kDitherChoices.front();
}

} // namespace picture
