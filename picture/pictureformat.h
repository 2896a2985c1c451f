#pragma once

#include <QByteArray>

namespace picture {

// The format of the common pictures, told by their first bytes (Qt's format names: "png",
// "jpeg", "gif", "bmp", "webp", "tiff", "pbm", "pgm", "ppm", "svgz" for gzip data and
// "svg" for XML), so that a reader goes to its plugin at once instead of asking every
// plugin in turn (which Qt does under one lock for the whole process, and which holds
// parallel imports up), and so that a picture inside an SVG is told without asking the
// plugins. Empty for any other: then every plugin is asked.
QByteArray formatByContent(const QByteArray &data);

// Whether the bytes are gzip data, as an svgz file is.
bool isGzip(const QByteArray &data);

// Whether a format name is one of the SVG plugin's.
bool isVectorFormat(const QByteArray &format);

} // namespace picture
