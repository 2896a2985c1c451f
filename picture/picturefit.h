#pragma once

#include <QPointF>
#include <QSize>

namespace picture {

// How a picture is laid onto the LCD.
enum class Fit
{
    Inside,   // "Fit inside": the whole picture, aspect kept, centred; the rest is white
    FillCrop, // "Fill and crop": aspect kept, covers the LCD, cut where Placement::cropAt says
    Stretch,  // to exactly the LCD size, aspect not kept
    Original, // "Original size": one picture pixel per LCD pixel from the top-left, cut at
              // the LCD's edge; the rest is white
};

// A turn clockwise, applied after the picture's own orientation tag.
enum class Rotation
{
    By0,
    By90,
    By180,
    By270,
};

// A mirror image, applied after the rotation: Horizontal swaps left and right as the
// turned picture is seen, Vertical top and bottom.
enum class Flip
{
    None,
    Horizontal,
    Vertical,
};

struct Orientation
{
    Rotation rotation = Rotation::By0;
    Flip flip = Flip::None;

    bool isUpright() const { return rotation == Rotation::By0 && flip == Flip::None; }
    // A quarter turn swaps width and height.
    bool swapsSides() const { return rotation == Rotation::By90 || rotation == Rotation::By270; }
};

// Everything that decides which part of the picture lands where on the LCD. A Fit alone
// is a placement with the picture upright and a centred crop.
struct Placement
{
    Fit fit = Fit::Inside;
    Orientation orientation{};
    // Fit::FillCrop: where the LCD's window lies in the room the scaled picture has to
    // spare, as fractions 0 .. 1 across and down: (0, 0) keeps the top-left, (0.5, 0.5) the
    // middle, (1, 1) the bottom-right. Values outside are clamped.
    QPointF cropAt{0.5, 0.5};

    Placement() = default;
    Placement(Fit f) : fit(f) {} // NOLINT(google-explicit-constructor): a Fit is a placement
};

// The size the whole picture is scaled to for the fit mode, before it is placed (Inside)
// or cropped (FillCrop): Inside gives a size within the LCD that touches two opposite
// edges, FillCrop a size that covers the LCD and matches it on one side, Stretch the LCD
// size, Original the source size. Sides are rounded and at least 1. Applying it to its
// own result gives the same size again, so a picture decoded at this size is not scaled
// a second time. An empty source or LCD gives the source size.
QSize fittedSize(QSize source, QSize lcd, Fit fit);

// The size of a picture of the given size once turned (a quarter turn swaps the sides).
QSize orientedSize(QSize source, Orientation orientation);

// The pixel of the unturned picture that shows at `at` once the picture is turned and
// flipped; `source` is the size of the unturned picture.
QPoint sourcePixel(QPoint at, QSize source, Orientation orientation);

// Where the top-left of the LCD lies in the fitted picture of the given size for
// Fit::FillCrop: the crop's offset, within 0 .. fitted - lcd each way.
QPoint cropOffset(QSize fitted, QSize lcd, QPointF cropAt);

} // namespace picture
