#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

// Builds one-bit bitmap files for tests, written field by field here rather than by
// the program's own writer, so that the two check each other.
struct BmpBuilder
{
    int width = 8;
    int height = 8;
    int dataOffset = 62; // where the pixel rows start
    int infoHeaderSize = 40;
    quint32 palette0 = 0x000000; // 0x00RRGGBB
    quint32 palette1 = 0xFFFFFF;
    bool topDown = false;   // a negative height: the rows stored top row first
    int pixelsPerMeter = 0; // the resolution in the header, both directions
    // Pixel (x, y), top row y = 0; true = bit 1.
    std::function<bool(int x, int y)> bit = [](int, int) { return true; };

    QByteArray build() const;
};

// Files that must not decode, each with a name that says what is wrong with it: not a
// picture, empty, a truncated header, truncated pixel data, an absurd width and height.
struct BadFile
{
    QString name;
    QByteArray bytes;
};
QList<BadFile> badBitmapFiles(int width, int height);

// Writes bytes to a file in a folder of the test; returns its path.
QString writeTestFile(const QString &dir, const QString &name, const QByteArray &bytes);
