#pragma once

#include "convert/byteconvert.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The workspace fields as they stand now, read from the panels that own them: a
// snapshot for tests and diagnostics. Copies share their data, so taking one is cheap.
struct Workspace
{
    bool penDown = false;
    convert::ByteMatrix byteMatrix; // vertical bytes of the last conversion (column, page)
    QString outText;
    QString outBackup;
    qint16 matrixMode = 1; // 0 vertical (KS0108), 1 horizontal (T6963C, SED1330)
    qint16 baseHeight = 0; // the box of 240 x 64 at the present zoom, device-independent pixels
    qint16 baseWidth = 0;
    qint16 lcdWidth = 240;
    qint16 lcdHeight = 64;
    qint16 picBuffer = 32;
    qint16 picDelay = 10;
    QString waitChar;
    QString sendText;
    bool eepromLoad = false;
    QString paramHead;
    qint16 sizeIndex = 0;
    QList<QStringList> pixelRows; // [row][byte column]
    QByteArray bmpHeader;
};
