#pragma once

#include "ptypair.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A stand-in for the PIC on the master side of a pseudo-terminal: it records every
// byte with the time it arrived, and takes the stream apart the way the firmware
// would: parameter header, the chunk behind each wait character, the closing space,
// and the pause before every wait character.
class VirtualPic
{
public:
    explicit VirtualPic(int masterFd);
    ~VirtualPic();

    // Makes it answer as the firmware with the handshake does: an XON `after` the text it
    // is told to expect has come in up to each of its wait characters, and up to its end
    // (before the closing space). `answers(k)` says whether the k-th such point (from 0)
    // gets one. Before start().
    void answerXon(std::chrono::milliseconds after, const QByteArray &expected, char waitChar,
                   std::function<bool(int point)> answers = {});
    // When each XON went out, in order.
    std::vector<PtyPair::Clock::time_point> xonTimes() const;

    void start();
    // Stops once nothing has arrived for `quiet`.
    void stopWhenQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));
    std::vector<PtyPair::Byte> bytes() const;
    QByteArray received() const;

    struct Reception
    {
        QString header;
        QChar mode;
        int buffer = -1;
        int address = -1;
        int delay = -1;
        QStringList chunks;
        QString data; // the chunks joined
        bool closingSpace = false;
        std::vector<double> gapsMs; // the pause before each wait character
    };
    Reception parse(QChar waitChar) const;

    // The picture the LCD shows from the bytes: vertical (page-major, bit 0 on top)
    // or horizontal (row-major, most significant bit on the left, 1 = black).
    static QImage pictureFromVertical(const QString &hex, int width, int height);
    static QList<QByteArray> rowsFromHorizontal(const QString &hex, int width, int height);

private:
    void run();
    void sendDueXons(PtyPair::Clock::time_point now);

    struct XonAnswers
    {
        std::chrono::milliseconds after{0};
        std::vector<std::size_t> points; // received counts that earn an XON
        std::function<bool(int)> answers;
        std::size_t nextPoint = 0;
        std::vector<PtyPair::Clock::time_point> due;
    };
    XonAnswers m_xon; // the reader thread's own
    std::vector<PtyPair::Clock::time_point> m_xonTimes;

    int m_fd;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<PtyPair::Byte> m_bytes;
};
