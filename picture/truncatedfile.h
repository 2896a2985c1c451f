#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace picture {

// Qt's JPEG, BMP and GIF decoders turn a file that ends early into a picture with a grey
// or repeated remainder instead of failing. This walks the structure of those three
// formats and tells whether the data ends before the first picture's data does (for a
// GIF also whether the first frame's codes give all of its pixels, the frame that is
// used of an animation): a short description of the fault, or an empty text when the
// data is complete or of another format (the other decoders fail on their own).
QString truncationFault(const QByteArray &data);

// The same for a file read from an open, seekable device a part at a time, never whole;
// the device's position is left as it was.
QString truncationFault(QIODevice &device);

} // namespace picture
