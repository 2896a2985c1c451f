#pragma once

#include "lcdmodel.h"

#include <string>

namespace picsim {

// The picture a command of the stream carries ("*", header, wait characters and
// chunks), read the way the program reads a prepared PIC text: its PIC text parser and
// its byte decoder. A set bit is a dark pixel.
struct TextPicture
{
    bool ok = false;
    Picture picture;
    std::string error; // why the command carries no whole picture
};
TextPicture pictureOfCommand(const std::string &command, char wait, int width, int height,
                             bool horizontal);

// How many pixels of two pictures of one size differ.
int differingPixels(const Picture &a, const Picture &b);

} // namespace picsim
