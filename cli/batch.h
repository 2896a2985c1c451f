#pragma once

#include "options.h"

#include <QString>

namespace cli {

// Writes the text to the file so that the file is replaced only once the whole text
// is on disk: a one-line error naming the file, or empty.
QString writeTextFile(const QString &path, const QString &text);

// For --verbose: how the picture was read and what was left out of it.
void printRoad(const ConvertedPicture &converted, const QString &picture);

// Converts every picture of the options and writes the texts to standard output, the
// file or the folder; reports every failure on a line of standard error. The exit
// status.
int convertAndWrite(const Options &options);

} // namespace cli
