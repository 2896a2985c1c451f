#pragma once

#include <QByteArray>
#include <QIODevice>

namespace picture {

// Whether the data is a PNG whose gAMA chunk stands for sRGB: a gamma of 1/2.2 (stored as
// 45455, give or take one) and no sRGB or iCCP chunk to say more. Many programs write
// exactly that for an sRGB picture, and libpng and the browsers read it as sRGB; read as
// a pure 2.2 curve, the shadows come out darker (level 20 as 12).
bool pngGammaMeansSrgb(const QByteArray &data);
// The same for a file on an open, seekable device; its position is left as it was.
bool pngGammaMeansSrgb(QIODevice &device);

} // namespace picture
