#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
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
    // Reads what the master has until `quiet` passes without a byte or `limit` ends.
    std::vector<Byte> readMaster(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
    static QByteArray bytesOf(const std::vector<Byte> &bytes);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
