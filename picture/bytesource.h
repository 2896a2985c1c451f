#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace picture {

// The bytes of a picture file for the walks over its structure (truncationFault(),
// pngGammaMeansSrgb()), either in memory or read from an open file a window at a time,
// so that a large file is never held whole. Callers keep every position below size().

class MemoryBytes
{
public:
    explicit MemoryBytes(const QByteArray &data)
        : m_p(reinterpret_cast<const uchar *>(data.constData())), m_n(data.size())
    {
    }
    qint64 size() const { return m_n; }
    // The `length` bytes at `at`; at + length <= size().
    const uchar *span(qint64 at, qint64 /*length*/) { return m_p + at; }
    // The first position from `from` on that holds `value`, or -1.
    qint64 find(uchar value, qint64 from)
    {
        if (from >= m_n)
            return -1;
        const void *found = std::memchr(m_p + from, value, std::size_t(m_n - from));
        return found ? static_cast<const uchar *>(found) - m_p : -1;
    }

private:
    const uchar *m_p;
    qint64 m_n;
};

// Reads a seekable device; the device's position is put back when this ends, so that a
// reader that is decoding from the same device goes on where it was. A read error ends
// the bytes where it happened.
class DeviceBytes
{
public:
    explicit DeviceBytes(QIODevice &device)
        : m_device(device), m_restoreAt(device.pos()), m_n(device.size())
    {
    }
    ~DeviceBytes() { m_device.seek(m_restoreAt); }
    DeviceBytes(const DeviceBytes &) = delete;
    DeviceBytes &operator=(const DeviceBytes &) = delete;

    qint64 size() const { return m_n; }
    const uchar *span(qint64 at, qint64 length)
    {
        if (at < m_windowAt || at + length > m_windowAt + m_window.size())
            load(at);
        if (at + length > m_windowAt + m_window.size()) {
            // The device gave less than it said it holds: the bytes end here.
            m_n = m_windowAt + m_window.size();
            m_short.fill('\0', qsizetype(length));
            return reinterpret_cast<const uchar *>(m_short.constData());
        }
        return reinterpret_cast<const uchar *>(m_window.constData()) + (at - m_windowAt);
    }
    qint64 find(uchar value, qint64 from)
    {
        while (from < m_n) {
            if (from < m_windowAt || from >= m_windowAt + m_window.size())
                load(from);
            if (from >= m_windowAt + m_window.size()) {
                m_n = from;
                break;
            }
            const qint64 offset = from - m_windowAt;
            const char *base = m_window.constData();
            const void *found =
                std::memchr(base + offset, value, std::size_t(m_window.size() - offset));
            if (found)
                return m_windowAt + (static_cast<const char *>(found) - base);
            from = m_windowAt + m_window.size();
        }
        return -1;
    }

private:
    static constexpr qint64 kWindowBytes = 1024 * 1024;
    void load(qint64 at)
    {
        m_windowAt = at;
        m_window.resize(qsizetype(std::min(kWindowBytes, std::max<qint64>(m_n - at, 0))));
        qint64 got = m_device.seek(at) ? m_device.read(m_window.data(), m_window.size()) : -1;
        m_window.resize(qsizetype(std::max<qint64>(got, 0)));
    }

    QIODevice &m_device;
    qint64 m_restoreAt;
    qint64 m_n;
    QByteArray m_window;
    qint64 m_windowAt = 0;
    QByteArray m_short;
};

template <class Bytes> quint16 be16(Bytes &b, qint64 at)
{
    return qFromBigEndian<quint16>(b.span(at, 2));
}
template <class Bytes> quint32 be32(Bytes &b, qint64 at)
{
    return qFromBigEndian<quint32>(b.span(at, 4));
}
template <class Bytes> quint16 le16(Bytes &b, qint64 at)
{
    return qFromLittleEndian<quint16>(b.span(at, 2));
}
template <class Bytes> quint32 le32(Bytes &b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.span(at, 4));
}
template <class Bytes> uchar byteAt(Bytes &b, qint64 at)
{
    return *b.span(at, 1);
}

} // namespace picture
