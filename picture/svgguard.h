#pragma once

#include "common/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace picture {

// The bounds of an SVG before it is drawn. Past one, the picture is refused: the drawing
// would take minutes and gigabytes, or never end.
constexpr qint64 kMaxSvgBytes = 64 * 1024 * 1024;  // the document, after inflating an svgz
constexpr qint64 kMaxSvgEntityText = 1'000'000;    // characters that entities expand to in all
constexpr qint64 kMaxSvgText = 100'000;            // characters of text to lay out
constexpr qint64 kMaxSvgElements = 50'000;         // elements drawn, each <use> as what it draws
constexpr qint64 kMaxSvgTextElements = 2'000;      // <text> elements drawn, counted the same way
constexpr qint64 kMaxSvgPathData = 4'000'000;      // bytes of path data (d, points) drawn, likewise
constexpr int kMaxSvgDepth = 256;                  // elements inside elements
constexpr qint64 kMaxSvgInlinePixels = 16'000'000; // a picture inside, as a data: URL

// An SVG made safe to draw, or why it is refused.
struct GuardedSvg
{
    // The document the renderer gets: UTF-8, without a document type declaration, with
    // the entities written out, and without anything that would make the renderer open
    // another file or device: an <image> whose picture is not inline (a data: URL of a
    // raster picture) is dropped, as is a <use> of another document; any other link to
    // another document is dropped from its element, a url() to one becomes none, and
    // style sheets lose their @import rules.
    QByteArray document;
    QStringList dropped;   // what was dropped, one short line each
    common::Status status; // set when the SVG is refused; then the document is empty
};

// Checks and cleans an SVG document, or inflates an svgz first.
GuardedSvg guardSvg(const QByteArray &data);

} // namespace picture
