#pragma once

#include "convert/sourcetext.h"
#include "picture/pictureimport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// Everything one picture's conversion needs, as plain values: a job can run on any
// thread.
struct ConvertSettings
{
    int width = 240; // any size for source text; the PIC's seven (common::kLcdSizes)
    int height = 64;
    bool horizontal = true;    // horizontal bytes (T6963C, SED1330); else vertical (KS0108)
    bool swapBits = false;     // horizontal: the left pixel in bit 0; vertical: the top in bit 7
    bool importAlways = false; // a fit, threshold, dither or invert was asked for
    picture::ImportOptions import;
    convert::SourceForm form;
    // A preset that names the picture (C, XBM, Arduino): its texts for each picture;
    // headerFromName when no --header replaces the preset's own.
    std::optional<convert::SourcePreset> namingPreset;
    bool headerFromName = false;
    // The prepared PIC text instead of source text: the parameter header, then the wait
    // text before every chunk of picBuffer characters.
    bool pic = false;
    QString paramHead;
    int picBuffer = 32;
    QString waitText = QStringLiteral("]");
};

struct ConvertedPicture
{
    QString text;
    QString error;     // why there is no text: the picture's name, a colon and the reason
    QString road;      // how the picture was read, for --verbose
    QStringList notes; // what was left out of the picture to read it safely, for --verbose
};

// Whether a file (or its start) is a one-bit BMP of exactly this LCD size whose palette
// entry 1 is the lighter colour, as Save writes it. Such a file is read the way the
// window's Load reads it; any other picture is imported.
bool isLcdBitmap(const QByteArray &head, int lcdWidth, int lcdHeight);

// The text of one picture (a file, or - for standard input): the same library steps as
// the window's Load (or import), Convert and Reformat For Output.
ConvertedPicture convertPicture(const QString &path, const ConvertSettings &settings);

// Tells that the calling thread's convertPicture() after its next one will be of `path`:
// a picture it imports is decoded while the thread converts the one before. The file is
// opened once: the conversion of `path` on any thread takes it.
void convertNext(const QString &path, const ConvertSettings &settings);

} // namespace cli
