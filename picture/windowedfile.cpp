/*
 * Serves reads through a 1 MiB window of the file, so small reads close together rarely reach it.
 * Seeking loads nothing; the next read refills the window if m_at lies outside it, or bypasses it
 * when large.
 */
#include "picture/windowedfile.h"

#include <algorithm>
#include <cstring>

namespace picture {

namespace {
constexpr qint64 kWindowBytes = 1024 * 1024;
}

WindowedFile::WindowedFile(QFile &file) : m_file(file)
{
    // Unbuffered keeps QIODevice from reading ahead into a second buffer, which would move m_at
    // past the caller's position.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool WindowedFile::seek(qint64 pos)
{
    if (pos < 0 || pos > size() || !QIODevice::seek(pos))
        return false;
    m_at = pos;
    return true;
}

qint64 WindowedFile::fill()
{
    m_window.resize(qsizetype(kWindowBytes));
    const qint64 got = m_file.seek(m_at) ? m_file.read(m_window.data(), kWindowBytes) : -1;
    // After a failed read the window is empty, so no position counts as inside it.
    m_windowAt = m_at;
    m_window.resize(qsizetype(std::max<qint64>(got, 0)));
    if (got < 0)
        setErrorString(m_file.errorString());
    return got;
}

qint64 WindowedFile::readData(char *data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize) {
        const qint64 wanted = maxSize - done;
        const bool inWindow = m_at >= m_windowAt && m_at < m_windowAt + m_window.size();
        if (!inWindow && wanted >= kWindowBytes) {
            const qint64 got = m_file.seek(m_at) ? m_file.read(data + done, wanted) : -1;
            if (got < 0) {
                setErrorString(m_file.errorString());
                // Bytes already delivered count as a short read, not an error.
                return done > 0 ? done : -1;
            }
            done += got;
            m_at += got;
            break;
        }
        if (!inWindow) {
            const qint64 got = fill();
            if (got <= 0) // the end of the file, or an error
                return got < 0 && done == 0 ? -1 : done;
        }
        // With 6 bytes left in the window and 10 wanted, this copies 6; the next round refills for
        // the other 4.
        const qint64 n = std::min(wanted, m_windowAt + m_window.size() - m_at);
        std::memcpy(data + done, m_window.constData() + (m_at - m_windowAt), std::size_t(n));
        done += n;
        m_at += n;
    }
    return done;
}

} // namespace picture
