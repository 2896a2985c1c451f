/*
 * Opens a pseudo-terminal and lets a test play the far end of a serial line through its master
 * side. A descriptor of -1 means closed, so closing twice, or after a failed open, does nothing.
 * The writer thread sends through the stoppable write, which lets it be joined even while the line
 * is full.
 */
#include "ptypair.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // Without raw mode the terminal would echo input and translate CR and LF.
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    m_slavePath = QString::fromLocal8Bit(name);
}

PtyPair::~PtyPair()
{
    closeSlave();
    closeMaster();
}

void PtyPair::closeSlave()
{
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}

void PtyPair::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PtyPair::holdOutput(bool hold)
{
    // A handle of its own, since m_slave may already be closed; the suspension belongs to the
    // terminal, not to this handle.
    const int fd = ::open(m_slavePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    ::tcflow(fd, hold ? TCOOFF : TCOON);
    ::close(fd);
}

void PtyPair::writeMaster(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

bool PtyPair::writeMaster(const QByteArray &bytes, const std::atomic<bool> &stop)
{
    const int flags = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    qsizetype done = 0;
    while (done < bytes.size() && !stop) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN)
            break;
        // The line is full: wait for room, but at most 20 ms at a time, so that a set stop is
        // noticed soon.
        pollfd p{m_master, POLLOUT, 0};
        ::poll(&p, 1, 20);
    }
    ::fcntl(m_master, F_SETFL, flags);
    return done == bytes.size();
}

std::vector<PtyPair::Byte> PtyPair::readMaster(std::chrono::milliseconds quiet,
                                               std::chrono::milliseconds limit)
{
    std::vector<Byte> out;
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        pollfd p{m_master, POLLIN, 0};
        // Each arrival restarts the quiet wait. The limit is checked only between waits: with
        // quiet 50 and limit 200 the call can last nearly 250 ms.
        if (::poll(&p, 1, int(quiet.count())) <= 0 || !(p.revents & POLLIN))
            break;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        const auto now = Clock::now();
        for (ssize_t i = 0; i < n; ++i)
            out.push_back({buffer[i], now});
    }
    return out;
}

QByteArray PtyPair::bytesOf(const std::vector<Byte> &bytes)
{
    QByteArray out;
    for (const Byte &b : bytes)
        out.append(b.value);
    return out;
}

MasterWriter::MasterWriter(PtyPair &pty, std::function<void(const Write &)> body)
{
    m_thread = std::thread([this, &pty, body = std::move(body)] {
        body([this, &pty](const QByteArray &bytes) { return pty.writeMaster(bytes, m_stop); });
        m_finished = true;
    });
}

MasterWriter::~MasterWriter()
{
    // The order matters: a join without the stop could wait forever on a write to a full line.
    stop();
    m_thread.join();
}

void MasterWriter::stop()
{
    m_stop = true;
}
