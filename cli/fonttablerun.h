#pragma once

#include "convert/fonttable.h"

#include <QString>

namespace cli {

// --font: a font table instead of pictures, the same text the Font Table window makes.
struct FontTableRun
{
    bool wanted = false;
    QString font; // a family ("Terminus", "Terminus:Bold") or a font file
    int pixelSize = 0;
    convert::FontTableOptions table;
};

// Makes the table and writes it to standard output (empty or -) or the file `output`
// names (an existing folder gets TABLENAME.txt). The exit status; a font that cannot be
// had or a text that cannot be written is one line on standard error.
int writeFontTable(const FontTableRun &run, const QString &output);

} // namespace cli
