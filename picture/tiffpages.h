#pragma once

#include <QByteArray>
#include <QIODevice>

namespace picture {

// The pages of a TIFF, told by the chain of its image directories (classic TIFF of either
// byte order, and BigTIFF): 1 for a file of one page and for anything else. The chain
// ends at a directory that lies outside the file, is cut short or was met before, so a
// damaged file never loops; at most kMaxTiffPages are counted.
constexpr int kMaxTiffPages = 65536;
int tiffPageCount(const QByteArray &data);
// The same for a file on an open, seekable device; its position is left as it was.
int tiffPageCount(QIODevice &device);

} // namespace picture
