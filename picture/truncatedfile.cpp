#include "picture/truncatedfile.h"

#include "picture/bytesource.h"

#include <algorithm>
#include <vector>

#include <cstdlib>

namespace picture {

namespace {

const QString kEndsEarly = QStringLiteral("the data ends before the picture does");

// JPEG: marker segments up to the end-of-image marker. The entropy-coded data after a
// start-of-scan holds 0xFF only as 0xFF 0x00 or a restart marker, so the next real marker
// is the first 0xFF followed by anything else.
template <class Bytes> QString jpegFault(Bytes &p)
{
    const qint64 n = p.size();
    qint64 at = 2; // behind the start-of-image marker
    while (true) {
        // Like the decoder, skip stray bytes up to the next 0xFF, then its fill bytes.
        at = p.find(0xFF, at);
        if (at < 0)
            return kEndsEarly;
        while (at < n && byteAt(p, at) == 0xFF)
            ++at;
        if (at >= n)
            return kEndsEarly;
        const uchar marker = byteAt(p, at++);
        if (marker == 0xD9)
            return {}; // end of image
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // a stuffed zero or a marker without a length
        if (at + 2 > n)
            return kEndsEarly;
        const int length = be16(p, at);
        if (length < 2)
            return QStringLiteral("the JPEG data is damaged");
        at += length;
        if (at > n)
            return kEndsEarly;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data of the scan.
        while (true) {
            at = p.find(0xFF, at);
            if (at < 0)
                return kEndsEarly;
            if (at + 1 >= n)
                return kEndsEarly;
            const uchar next = byteAt(p, at + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2;
                continue;
            }
            break; // the next marker
        }
    }
}

// The bytes of the headers and the palette of a BMP: where the decoder takes the pixel
// data to start when the header's offset points into them (as 0 does).
template <class Bytes> qint64 bmpHeadersEnd(Bytes &p, qint64 n, quint32 infoSize, int bitsPerPixel)
{
    const bool core = infoSize == 12; // OS/2: three bytes a palette entry
    qint64 end = 14 + qint64(infoSize);
    if (!core && infoSize == 40 && le32(p, 30) == 3)
        end += 12; // the colour masks of BI_BITFIELDS
    if (bitsPerPixel >= 1 && bitsPerPixel <= 8) {
        const qint64 most = qint64(1) << bitsPerPixel;
        const qint64 used = core || n < 50 ? 0 : le32(p, 46);
        end += (used > 0 && used < most ? used : most) * (core ? 3 : 4);
    }
    return end;
}

// RLE8 and RLE4: the runs must reach the end-of-bitmap code, or fill every row.
template <class Bytes>
QString bmpRunsFault(Bytes &p, qint64 n, qint64 at, qint64 height, bool fourBit)
{
    qint64 rows = 0;
    while (rows < height) {
        if (at + 2 > n)
            return kEndsEarly;
        const uchar count = byteAt(p, at);
        const uchar code = byteAt(p, at + 1);
        at += 2;
        if (count > 0)
            continue; // a run of one value
        if (code == 0) {
            ++rows; // end of line
        } else if (code == 1) {
            return {}; // end of bitmap
        } else if (code == 2) {
            if (at + 2 > n)
                return kEndsEarly;
            rows += byteAt(p, at + 1); // a move down (and right)
            at += 2;
        } else {
            qint64 bytes = fourBit ? (code + 1) / 2 : code; // literal pixels
            at += bytes + (bytes & 1);                      // padded to a 16-bit boundary
            if (at > n)
                return kEndsEarly;
        }
    }
    return {};
}

// BMP: an uncompressed bitmap's rows must all be there, and a run-length coded one's
// runs must reach its end.
template <class Bytes> QString bmpFault(Bytes &p)
{
    const qint64 n = p.size();
    if (n < 26)
        return kEndsEarly;
    const quint32 offset = le32(p, 10);
    const quint32 infoSize = le32(p, 14);
    if (infoSize < 12 || n < 14 + qint64(infoSize))
        return kEndsEarly;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    if (infoSize == 12) { // OS/2 core header
        width = le16(p, 18);
        height = le16(p, 20);
        bitsPerPixel = le16(p, 24);
    } else {
        if (n < 34)
            return kEndsEarly;
        width = static_cast<qint32>(le32(p, 18));
        height = static_cast<qint32>(le32(p, 22));
        bitsPerPixel = le16(p, 28);
        compression = le32(p, 30);
    }
    if (width <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return {}; // odd: the decoder decides
    const qint64 headersEnd = bmpHeadersEnd(p, n, infoSize, bitsPerPixel);
    const qint64 start = offset < headersEnd ? headersEnd : offset;
    const bool runs =
        (compression == 1 && bitsPerPixel == 8) || (compression == 2 && bitsPerPixel == 4);
    if (runs) {
        if (height <= 0)
            return {}; // the decoder refuses run-length coded rows stored top first
        if (start > n)
            return kEndsEarly;
        const QString fault = bmpRunsFault(p, n, start, height, compression == 2);
        return fault.isEmpty() ? fault
                               : QStringLiteral("the run-length coded pixel data ends before "
                                                "its last row");
    }
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    if (!uncompressed)
        return {}; // compressed otherwise: the decoder decides
    const qint64 stride = ((width * bitsPerPixel + 31) / 32) * 4;
    const qint64 needed = start + stride * std::llabs(height);
    if (n < needed)
        return QStringLiteral("the pixel data is shorter than the header says (%1 of %2 bytes)")
            .arg(n)
            .arg(needed);
    return {};
}

// Skips the data sub-blocks at `at`; false when the data ends first.
template <class Bytes> bool skipGifSubBlocks(Bytes &p, qint64 n, qint64 &at)
{
    while (at < n) {
        const int size = byteAt(p, at++);
        if (size == 0)
            return true;
        at += size;
    }
    return false;
}

// The pixels the LZW codes of a GIF image give, read from its data sub-blocks at `at`
// up to the end code, the end of the data or `pixels`; -1 when a code names no entry
// the table holds yet. Only each entry's length is kept, not its pixels.
template <class Bytes>
qint64 gifPixelsOf(Bytes &p, qint64 n, qint64 at, int minCodeSize, qint64 pixels)
{
    constexpr int kCodes = 4096; // the table's size: codes of at most 12 bits
    std::vector<quint16> lengths(kCodes, 1);
    const int clear = 1 << minCodeSize;
    int next = clear + 2;
    int width = minCodeSize + 1;
    int previous = -1;
    quint32 bits = 0;
    int held = 0;
    const uchar *block = nullptr; // the sub-block being read, `blockLeft` bytes of it left
    qint64 blockLeft = 0;
    qint64 count = 0;
    while (count < pixels) {
        while (held < width) {
            if (blockLeft == 0) {
                blockLeft = at < n ? byteAt(p, at++) : 0;
                blockLeft = std::min(blockLeft, n - at);
                if (blockLeft <= 0)
                    return count; // the data ends
                block = p.span(at, blockLeft);
                at += blockLeft;
            }
            bits |= quint32(*block++) << held;
            held += 8;
            --blockLeft;
        }
        const int code = int(bits & ((1u << width) - 1));
        bits >>= width;
        held -= width;
        if (code == clear) {
            next = clear + 2;
            width = minCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code == clear + 1)
            return count;
        if (previous < 0) {
            if (code > clear)
                return -1;
            count += 1;
            previous = code;
            continue;
        }
        if (code > next || (code == next && next >= kCodes))
            return -1;
        count += code < next ? lengths[std::size_t(code)] : lengths[std::size_t(previous)] + 1;
        if (next < kCodes) {
            lengths[std::size_t(next)] = quint16(lengths[std::size_t(previous)] + 1);
            if (++next == (1 << width) && width < 12)
                ++width;
        }
        previous = code;
    }
    return count;
}

// GIF: blocks up to the end of the first image's data, and that data's pixels: the
// decoder leaves the rest of a frame whose codes end early as background.
template <class Bytes> QString gifFault(Bytes &p)
{
    const qint64 n = p.size();
    if (n < 13)
        return kEndsEarly;
    qint64 at = 13; // header and logical screen descriptor
    if (byteAt(p, 10) & 0x80)
        at += 3 * (qint64(2) << (byteAt(p, 10) & 7)); // global colour table
    while (at < n) {
        const uchar block = byteAt(p, at++);
        if (block == 0x21) { // extension: label, then sub-blocks
            ++at;
            if (!skipGifSubBlocks(p, n, at))
                return kEndsEarly;
        } else if (block == 0x2C) { // image descriptor
            if (at + 9 > n)
                return kEndsEarly;
            const qint64 pixels = qint64(le16(p, at + 4)) * le16(p, at + 6);
            const uchar flags = byteAt(p, at + 8);
            at += 9;
            if (flags & 0x80)
                at += 3 * (qint64(2) << (flags & 7)); // local colour table
            if (at >= n)
                return kEndsEarly;
            const int minCodeSize = byteAt(p, at++);
            const qint64 data = at;
            if (!skipGifSubBlocks(p, n, at))
                return kEndsEarly;
            // A code size the decoder does not take is its to refuse.
            if (minCodeSize < 1 || minCodeSize > 11)
                return {};
            const qint64 given = gifPixelsOf(p, n, data, minCodeSize, pixels);
            if (given < 0)
                return QStringLiteral("the GIF data is damaged");
            if (given < pixels)
                return QStringLiteral("the first frame's data gives %1 of its %2 pixels")
                    .arg(given)
                    .arg(pixels);
            return {};
        } else if (block == 0x3B) {
            return QStringLiteral("the GIF holds no picture");
        } else {
            return QStringLiteral("the GIF data is damaged");
        }
    }
    return kEndsEarly;
}

template <class Bytes> QString faultOf(Bytes &bytes)
{
    const qint64 n = std::min<qint64>(bytes.size(), 6);
    const QByteArrayView magic(reinterpret_cast<const char *>(bytes.span(0, n)), n);
    if (magic.startsWith("\xFF\xD8\xFF"))
        return jpegFault(bytes);
    if (magic.startsWith("BM"))
        return bmpFault(bytes);
    if (magic == "GIF87a" || magic == "GIF89a")
        return gifFault(bytes);
    return {};
}

} // namespace

QString truncationFault(const QByteArray &data)
{
    MemoryBytes bytes(data);
    return faultOf(bytes);
}

QString truncationFault(QIODevice &device)
{
    DeviceBytes bytes(device);
    return faultOf(bytes);
}

} // namespace picture
