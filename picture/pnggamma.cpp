#include "picture/pnggamma.h"

#include <QtEndian>

namespace picture {

bool pngGammaMeansSrgb(const QByteArray &data)
{
    if (!data.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    bool srgbGamma = false;
    // The colour chunks come before the first IDAT.
    for (qsizetype at = 8; at + 8 <= n;) {
        const quint32 length = qFromBigEndian<quint32>(p + at);
        const QByteArray type(data.constData() + at + 4, 4);
        const qsizetype body = at + 8;
        if (type == "IDAT" || type == "IEND" || length > quint32(n - body))
            break;
        if (type == "sRGB" || type == "iCCP")
            return false;
        if (type == "gAMA" && length == 4) {
            const quint32 gamma = qFromBigEndian<quint32>(p + body);
            srgbGamma = gamma >= 45454 && gamma <= 45456;
        }
        at = body + qsizetype(length) + 4; // and the CRC
    }
    return srgbGamma;
}

} // namespace picture
