#pragma once

#include "common/choicelist.h"
#include "picture/onebit.h"
#include "picture/picturefit.h"

#include <array>

namespace picture {

// The fits, rotations, flips, dithers and tones offered to users, in the order they are
// offered: the name the command line takes, the caption the import dialog shows and, for
// the fits, a few words behind the name in the command line's help.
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

struct RotationChoice
{
    Rotation rotation;
    const char *name;
    const char *caption; // UTF-8
};

inline constexpr std::array<RotationChoice, 4> kRotationChoices{{
    {Rotation::By0, "0", "0\u00b0"},
    {Rotation::By90, "90", "90\u00b0"},
    {Rotation::By180, "180", "180\u00b0"},
    {Rotation::By270, "270", "270\u00b0"},
}};

struct FlipChoice
{
    Flip flip;
    const char *name;
    const char *caption;
};

inline constexpr std::array<FlipChoice, 3> kFlipChoices{{
    {Flip::None, "none", "None"},
    {Flip::Horizontal, "horizontal", "Horizontal"},
    {Flip::Vertical, "vertical", "Vertical"},
}};

struct ToneChoice
{
    Tone tone;
    const char *name;
    const char *caption;
};

inline constexpr std::array<ToneChoice, 2> kToneChoices{{
    {Tone::Light, "light", "Light (linear)"},
    {Tone::Screen, "screen", "Screen values (lighter)"},
}};

// The table's entry of a choice.
constexpr const FitChoice &choiceOf(Fit fit)
{
    return common::entryOf(kFitChoices, &FitChoice::fit, fit);
}
constexpr const DitherChoice &choiceOf(Dither dither)
{
    return common::entryOf(kDitherChoices, &DitherChoice::dither, dither);
}
constexpr const RotationChoice &choiceOf(Rotation rotation)
{
    return common::entryOf(kRotationChoices, &RotationChoice::rotation, rotation);
}
constexpr const FlipChoice &choiceOf(Flip flip)
{
    return common::entryOf(kFlipChoices, &FlipChoice::flip, flip);
}
constexpr const ToneChoice &choiceOf(Tone tone)
{
    return common::entryOf(kToneChoices, &ToneChoice::tone, tone);
}

} // namespace picture
