#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

// A pseudo-terminal pair: the program opens the slave by its path; the test reads and
// writes the master side. The slave is put in raw mode so bytes pass unchanged.
class PtyPair
{
public:
    using Clock = std::chrono::steady_clock;
    struct Byte
    {
        char value;
        Clock::time_point at;
    };

    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool ok() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master; }

    // Our own slave descriptor keeps the line up; close it once the program has opened
    // the slave, so that the master sees the program close it.
    void closeSlave();
    void closeMaster();

    // The far end holds the line: output written to the slave stays with its writer
    // (as with a PIC that stopped reading or a stalled adapter), until released.
    void holdOutput(bool hold);

    void writeMaster(const QByteArray &bytes);
    // Writes like writeMaster, but gives up as soon as `stop` is set, even while the
    // line takes nothing: a writer thread can always be joined. True when all went out.
    bool writeMaster(const QByteArray &bytes, const std::atomic<bool> &stop);
    // Reads what the master has until `quiet` passes without a byte or `limit` ends.
    std::vector<Byte> readMaster(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
    static QByteArray bytesOf(const std::vector<Byte> &bytes);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

// A far end that writes from its own thread. The destructor stops the writes and joins,
// so a test that gives up on a condition fails at once instead of hanging on a writer
// blocked by a full line.
class MasterWriter
{
public:
    // `body` writes with the given function, which returns false once stopped.
    using Write = std::function<bool(const QByteArray &)>;
    MasterWriter(PtyPair &pty, std::function<void(const Write &)> body);
    ~MasterWriter();
    MasterWriter(const MasterWriter &) = delete;
    MasterWriter &operator=(const MasterWriter &) = delete;

    bool finished() const { return m_finished; }
    bool stopping() const { return m_stop; }
    void stop();

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};
