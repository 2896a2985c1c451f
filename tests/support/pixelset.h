#pragma once

#include "canvas/lcdcanvas.h"

#include <QPoint>

#include <set>
#include <utility>
#include <vector>

// The black pixels of a canvas as a set of (x, y), and whether such a set is one piece:
// what the tests of strokes and lines of dots look at.
using PixelSet = std::set<std::pair<int, int>>;

// The pixels of a list of points, as a set.
inline PixelSet setOf(const std::vector<QPoint> &pixels)
{
    PixelSet s;
    for (const QPoint &p : pixels)
        s.insert({p.x(), p.y()});
    return s;
}

inline PixelSet blackPixels(const canvas::LcdCanvas &c)
{
    PixelSet black;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.isBlack(x, y))
                black.insert({x, y});
    return black;
}

// Whether the pixels form one piece, neighbours across corners included; no pixels at
// all are no piece.
inline bool onePiece(const PixelSet &pixels)
{
    if (pixels.empty())
        return false;
    PixelSet reached{*pixels.begin()};
    std::vector<std::pair<int, int>> open{*pixels.begin()};
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (pixels.count({x + dx, y + dy}) && reached.insert({x + dx, y + dy}).second)
                    open.push_back({x + dx, y + dy});
    }
    return reached.size() == pixels.size();
}
