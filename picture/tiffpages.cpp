/*
 * Counts pages by following the offset from one directory to the next, reading only each
 * directory's entry count and the link behind its entries. Both overloads wrap their input in a
 * reader with size() and span(), so one template serves memory and devices.
 */
#include "picture/tiffpages.h"

#include "picture/bytesource.h"

#include <QSet>

#include <algorithm>

namespace picture {

namespace {

// Checks no range itself, so the caller must. The bytes 2A 00 give 42 in little-endian order.
template <class Bytes> quint64 numberAt(Bytes &b, qint64 at, int size, bool bigEndian)
{
    quint64 v = 0;
    const uchar *p = b.span(at, size);
    for (int i = 0; i < size; ++i)
        v = bigEndian ? (v << 8) | p[i] : v | (quint64(p[i]) << (8 * i));
    return v;
}

template <class Bytes> int pagesOf(Bytes &b)
{
    const qint64 n = b.size();
    if (n < 8)
        return 1;
    const QByteArrayView order(reinterpret_cast<const char *>(b.span(0, 2)), 2);
    const bool bigEndian = order == QByteArrayView("MM");
    if (!bigEndian && order != QByteArrayView("II"))
        return 1;
    const quint64 version = numberAt(b, 2, 2, bigEndian);
    const bool big = version == 43; // BigTIFF: 8-byte offsets and counts
    if (version != 42 && !(big && n >= 16))
        return 1;
    const int offsetSize = big ? 8 : 4;
    const int countSize = big ? 8 : 2;
    const int entrySize = big ? 20 : 12;
    quint64 directory = numberAt(b, big ? 8 : 4, offsetSize, bigEndian);
    QSet<quint64> seen;
    int pages = 0;
    // The header fills the first 8 bytes, so a smaller offset, such as the 0 that ends a chain,
    // stops the walk.
    while (pages < kMaxTiffPages && directory >= 8 &&
           directory + quint64(countSize) <= quint64(n) && !seen.contains(directory)) {
        seen.insert(directory);
        // A page counts when its whole directory is in the file.
        const quint64 entries = numberAt(b, qint64(directory), countSize, bigEndian);
        const quint64 next = directory + quint64(countSize) + entries * quint64(entrySize);
        // The product above can wrap for a huge BigTIFF count, so the count is tested too. A
        // classic directory at 8 with 10 entries has its link at 130 and needs 134 bytes.
        if (entries > quint64(n) || next + quint64(offsetSize) > quint64(n))
            break;
        ++pages;
        directory = numberAt(b, qint64(next), offsetSize, bigEndian);
    }
    return std::max(pages, 1);
}

} // namespace

int tiffPageCount(const QByteArray &data)
{
    MemoryBytes bytes(data);
    return pagesOf(bytes);
}

int tiffPageCount(QIODevice &device)
{
    DeviceBytes bytes(device);
    return pagesOf(bytes);
}

} // namespace picture
