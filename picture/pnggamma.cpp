/*
 * Walks the chunks of a PNG, from memory or from a device, to tell whether its gamma alone marks
 * it as sRGB. Both overloads wrap their source in a byte reader and share one template.
 */
#include "picture/pnggamma.h"

#include "picture/bytesource.h"

namespace picture {

namespace {

template <class Bytes> bool gammaMeansSrgb(Bytes &bytes)
{
    const qint64 n = bytes.size();
    if (n < 8 || QByteArrayView(reinterpret_cast<const char *>(bytes.span(0, 8)), 8) !=
                     QByteArrayView("\x89PNG\r\n\x1a\n"))
        return false;
    bool srgbGamma = false;
    // The colour chunks come before the first IDAT.
    for (qint64 at = 8; at + 8 <= n;) {
        const quint32 length = be32(bytes, at);
        const QByteArray type(reinterpret_cast<const char *>(bytes.span(at + 4, 4)), 4);
        const qint64 body = at + 8;
        // The loop condition keeps body within n, so the subtraction cannot go negative before the
        // cast.
        if (type == "IDAT" || type == "IEND" || length > quint64(n - body))
            break;
        // Overrules a gAMA already found, so the order of the two does not matter.
        if (type == "sRGB" || type == "iCCP")
            return false;
        if (type == "gAMA" && length == 4) {
            const quint32 gamma = be32(bytes, body);
            srgbGamma = gamma >= 45454 && gamma <= 45456;
        }
        // An IHDR at 8 with 13 bytes of data puts the next chunk at 16 + 13 + 4 = 33.
        at = body + qint64(length) + 4; // and the CRC
    }
    return srgbGamma;
}

} // namespace

bool pngGammaMeansSrgb(const QByteArray &data)
{
    MemoryBytes bytes(data);
    return gammaMeansSrgb(bytes);
}

bool pngGammaMeansSrgb(QIODevice &device)
{
    DeviceBytes bytes(device);
    return gammaMeansSrgb(bytes);
}

} // namespace picture
