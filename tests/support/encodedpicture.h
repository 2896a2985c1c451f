#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtEndian>

// The bytes of a picture file in a format ("png", "jpeg", "bmp", ...), as Qt writes it.
inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A GIF of 1 x 1 frames, one a black or white pixel each (true: black), as an animation
// of a tenth of a second a frame.
inline QByteArray animatedGif(const QList<bool> &blackFrames)
{
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("01000100" // a 1 x 1 screen
                               "800000"   // with a global table of two colours
                               "000000"   // 0: black
                               "ffffff"); // 1: white
    for (bool black : blackFrames) {
        gif += QByteArray::fromHex("21f904000a000000");       // the frame's time
        gif += QByteArray::fromHex("2c00000000010001000002"); // 1 x 1, LZW of 2 bits
        // Clear, the pixel, end: three codes of three bits, in one sub-block.
        gif += QByteArray::fromHex(black ? "02440100" : "024c0100");
    }
    gif += ';';
    return gif;
}

// A PNG chunk: its length, type, body and CRC.
inline QByteArray pngChunk(const QByteArray &type, const QByteArray &body)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    const QByteArray typed = type + body;
    quint32 crc = 0xFFFFFFFF;
    for (char ch : typed) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(~crc, tail.data());
    return out + typed + tail;
}

// The PNG with its colour chunks (gAMA, cHRM, sRGB, iCCP) taken out and a gAMA chunk of
// the given value (100000 times the file's gamma) put in, before the first IDAT.
inline QByteArray pngWithGamma(const QByteArray &png, quint32 gamma)
{
    const auto chunk = pngChunk;
    QByteArray out = png.left(8);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT" && !out.contains("gAMA")) {
            QByteArray value(4, '\0');
            qToBigEndian<quint32>(gamma, value.data());
            out += chunk("gAMA", value);
        }
        if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP")
            out += png.mid(at, 12 + length);
        at += 12 + length;
    }
    return out;
}
