#pragma once

#include <QSize>

namespace picture {

// How a picture is laid onto the LCD.
enum class Fit
{
    Inside,   // "Fit inside": the whole picture, aspect kept, centred; the rest is white
    FillCrop, // "Fill and crop": aspect kept, covers the LCD, the middle is kept
    Stretch,  // to exactly the LCD size, aspect not kept
    Original, // "Original size": one picture pixel per LCD pixel from the top-left, cut at
              // the LCD's edge; the rest is white
};

// The size the whole picture is scaled to for the fit mode, before it is placed (Inside)
// or cropped (FillCrop): Inside gives a size within the LCD that touches two opposite
// edges, FillCrop a size that covers the LCD and matches it on one side, Stretch the LCD
// size, Original the source size. Sides are rounded and at least 1. Applying it to its
// own result gives the same size again, so a picture decoded at this size is not scaled
// a second time. An empty source or LCD gives the source size.
QSize fittedSize(QSize source, QSize lcd, Fit fit);

} // namespace picture
