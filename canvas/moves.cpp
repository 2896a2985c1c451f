/*
 * Turns one picture into a new one of the same size by inverting, mirroring or wrapping it by one
 * pixel, and puts the result back into the canvas through its restore call.
 */
#include "canvas/moves.h"

#include <algorithm>

namespace canvas {

namespace {
// Every row turned by `by` pixels to the right (a negative `by` to the left), and the
// rows turned by `down` rows downwards, wrapping around.
QImage wrapped(const QImage &picture, int by, int down)
{
    const int w = picture.width(), h = picture.height();
    QImage out(picture.size(), picture.format());
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    // An empty picture leaves here because the remainders below would divide by zero.
    if (w == 0 || h == 0)
        return out;
    // C++ remainders keep the sign, so w is added: by = -1 with w = 128 gives 127, and the copy
    // then starts at source pixel 1, which lands in column 0.
    const int shift = ((by % w) + w) % w;
    for (int y = 0; y < h; ++y) {
        // Pixels are read as whole QRgb values, so the picture must have a 32-bit format, as the
        // canvas grid does.
        const auto *src = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(((y + down) % h + h) % h));
        std::rotate_copy(src, src + (w - shift) % w, src + w, dst);
    }
    return out;
}
} // namespace

QImage movedPicture(const QImage &picture, Move move)
{
    switch (move) {
    case Move::Invert: {
        QImage out = picture.copy();
        // InvertRgb leaves alpha alone, so the grid stays opaque.
        out.invertPixels(QImage::InvertRgb);
        return out;
    }
    case Move::FlipHorizontally:
        return picture.mirrored(true, false);
    case Move::FlipVertically:
        return picture.mirrored(false, true);
    case Move::Rotate180:
        return picture.mirrored(true, true);
    case Move::ShiftLeft:
        return wrapped(picture, -1, 0);
    case Move::ShiftRight:
        return wrapped(picture, 1, 0);
    case Move::ShiftUp:
        return wrapped(picture, 0, -1);
    case Move::ShiftDown:
        return wrapped(picture, 0, 1);
    }
    return picture;
}

void applyMove(LcdCanvas &canvas, Move move)
{
    // restore sets picture and position together, so the current position is handed back
    // unchanged.
    canvas.restore(movedPicture(canvas.image(), move), canvas.position());
}

} // namespace canvas
