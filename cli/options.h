#pragma once

#include "fonttablerun.h"
#include "link/transmitdelay.h"
#include "picture/decodechild.h"
#include "pictureconvert.h"

#include <QString>
#include <QStringList>

namespace cli {

// Exit statuses of the program.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;   // a picture could not be read or converted, or the port failed
constexpr int kExitBadUsage = 2; // a wrong option or value
// A send stopped by a signal exits with 128 + the signal: 130 for Ctrl+C (SIGINT), 143
// for SIGTERM.

// A usage error as the program says it: the reason on one line and where to find the
// help, as the careful Unix tools do (the whole help would push the reason out of sight).
QString usageErrorText(const QString &reason);

// The serial line for --send and --display-eeprom.
struct LineOptions
{
    QString device;
    int baud = 19200;
    // The pause before every wait text.
    int transmitDelayMs = int(piclink::kTransmitDelays.direct.count());
    // Each pause ends at the PIC's XON, at the latest after the transmit delay.
    bool handshake = false;
};

struct Options
{
    ConvertSettings convert;
    QStringList pictures;
    QString output; // a file (one picture) or a folder (several); empty: standard output
    int jobs = 1;
    picture::DecodeLimits decodeLimits; // of each picture
    bool verbose = false;
    bool send = false;
    bool displayEeprom = false;
    QString displayAddress; // the EEPROM start address of --display-eeprom
    LineOptions line;
    FontTableRun fontTable; // --font: a font table instead of pictures
};

// What the command line asks for: a run with options, or an answer that ends the
// program at once (help, version, or a usage error with its status and text).
struct ParsedCommandLine
{
    bool run = false;
    Options options;
    int exitCode = kExitDone;
    QString standardOutput;
    QString standardError;
};

// Reads the arguments (the program's name first). Needs the application object for
// the program's name and version.
ParsedCommandLine parseCommandLine(const QStringList &arguments);

} // namespace cli
