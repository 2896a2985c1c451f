#pragma once

#include "canvas/lcdcanvas.h"

#include <QImage>

#include <array>

namespace canvas {

// Changes of the whole picture that lose nothing: each can be taken back by itself or
// by its opposite.
enum class Move
{
    Invert,           // black and white change places (every colour becomes its opposite)
    FlipHorizontally, // left and right change places
    FlipVertically,   // top and bottom change places
    Rotate180,        // a half turn about the middle
    ShiftLeft,        // one pixel; the column leaving one side comes in at the other
    ShiftRight,
    ShiftUp,
    ShiftDown,
};
constexpr std::array<Move, 8> kMoves = {
    Move::Invert,    Move::FlipHorizontally, Move::FlipVertically, Move::Rotate180,
    Move::ShiftLeft, Move::ShiftRight,       Move::ShiftUp,        Move::ShiftDown};

// The picture after the move, the same size.
QImage movedPicture(const QImage &picture, Move move);

// Moves the canvas's picture; the drawing position stays.
void applyMove(LcdCanvas &canvas, Move move);

} // namespace canvas
