#pragma once

#include "options.h"

#include <QString>

namespace cli {

// Writes the text to the file so that the file is replaced only once the whole text
// is on disk: an error text, or empty.
QString writeTextFile(const QString &path, const QString &text);

// The file a single picture's text goes to for -o PATH: PATH, or BASENAME.txt in it
// when PATH is a folder.
QString outputFileFor(const QString &picture, const QString &output);

// Converts every picture of the options and writes the texts to standard output, the
// file or the folder; reports every failure on a line of standard error. The exit
// status.
int convertAndWrite(const Options &options);

} // namespace cli
