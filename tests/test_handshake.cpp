// The real sender over a pseudo-terminal with the handshake on, against a virtual PIC
// that answers XON after each chunk: always, never, or only sometimes. These measure
// pauses on the line, so they run alone.
#include "link/qtserialport.h"
#include "link/transmitter.h"
#include "ptypair.h"
#include "qtprint.h"
#include "virtualpic.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace piclink;
using namespace std::chrono_literals;

namespace {
using Clock = PtyPair::Clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A header and `chunks` chunks of 32 digits behind the wait character "]".
QString picText(int chunks)
{
    QString text = QStringLiteral("*02000000A");
    for (int k = 0; k < chunks; ++k)
        text += u']' + QStringLiteral("0123456789abcdef").repeated(2);
    return text;
}

struct Sent
{
    SendReport report;
    double tookMs = 0;
    QByteArray bytes;
    std::vector<PtyPair::Byte> timed;     // what the PIC received, with times
    std::vector<Clock::time_point> xons;  // when it sent each XON
    std::vector<std::size_t> pausePoints; // where the sender pauses in `timed`
};

class HandshakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(port.setSettings(QStringLiteral("19200,n,8,1")).ok());
        ASSERT_TRUE(port.open().ok());
        pty.closeSlave();
    }

    // Sends `text` and its closing space, with or without the handshake, to a PIC that
    // answers the k-th chunk after `answerAfter` when `answers(k)`.
    Sent send(const QString &text, int delayMs, bool handshake,
              std::function<bool(int)> answers = {}, std::chrono::milliseconds answerAfter = 3ms)
    {
        VirtualPic pic(pty.masterFd());
        if (answers)
            pic.answerXon(answerAfter, text.toLatin1(), ']', answers);
        pic.start();
        Transmitter transmitter(port);
        Sent sent;
        bool ended = false;
        // A loop of its own, as the program's: a test's wait that sleeps between its
        // looks would hold every XON back.
        QEventLoop loop;
        SendJob job{text, QStringLiteral("]"), QStringLiteral(" "),
                    [delayMs] { return std::optional<int>(delayMs); },
                    [&](const SendReport &r) {
                        sent.report = r;
                        ended = true;
                        loop.quit();
                    }};
        job.handshake = handshake;
        QTimer::singleShot(20s, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(transmitter.start(std::move(job)).ok());
        loop.exec();
        EXPECT_TRUE(ended) << "the send did not end";
        sent.tookMs = double(clock.nsecsElapsed()) / 1e6;
        pic.stopWhenQuiet(100ms);
        sent.timed = pic.bytes();
        sent.bytes = PtyPair::bytesOf(sent.timed);
        sent.xons = pic.xonTimes();
        for (qsizetype i = 1; i < text.size(); ++i)
            if (text[i] == u']')
                sent.pausePoints.push_back(std::size_t(i));
        sent.pausePoints.push_back(std::size_t(text.size())); // the closing space
        return sent;
    }

    // The gap on the wire before each byte the sender paused before.
    static std::vector<double> gapsMs(const Sent &s)
    {
        std::vector<double> gaps;
        for (const std::size_t at : s.pausePoints)
            if (at < s.timed.size())
                gaps.push_back(msBetween(s.timed[at - 1].at, s.timed[at].at));
        return gaps;
    }

    PtyPair pty;
    QtSerialPort port{[this](int) { return pty.slavePath(); }};
};
} // namespace

TEST_F(HandshakeTest, APicThatAlwaysAnswersGetsTheSameBytesEachAfterItsXon)
{
    const int chunks = 16;
    const QString text = picText(chunks);
    const int pauses = chunks + 1; // before each wait character and the closing space
    const Sent timed = send(text, 5, false);
    // A transmit delay far longer than the PIC's answer: the XONs end the pauses.
    const int delayMs = 200;
    const Sent quick = send(text, delayMs, true, [](int) { return true; });

    EXPECT_EQ(quick.report.end, SendEnd::Completed) << quick.report.error.toStdString();
    EXPECT_EQ(quick.bytes, (text + u' ').toLatin1());
    EXPECT_EQ(quick.bytes, timed.bytes);
    EXPECT_TRUE(quick.report.handshake);
    EXPECT_FALSE(timed.report.handshake);
    EXPECT_EQ(quick.report.pauses.byXon, pauses);
    EXPECT_EQ(quick.report.pauses.byDelay, 0);
    EXPECT_EQ(timed.report.pauses.byXon + timed.report.pauses.byDelay, 0);

    // No wait character (nor the space) before the XON of the chunk before it.
    ASSERT_EQ(quick.xons.size(), std::size_t(pauses));
    for (std::size_t k = 0; k < quick.pausePoints.size(); ++k)
        EXPECT_GT(quick.timed[quick.pausePoints[k]].at, quick.xons[k]) << "pause " << k;
    // Each pause takes the PIC's answer at least, and the send about the pauses times the
    // answer's delay: far from the pauses times the transmit delay the timed send needs.
    EXPECT_GE(quick.tookMs, 3.0 * pauses);
    // (Quicker than a timed send at the window's default delay of 20 ms, by far.)
    EXPECT_LT(quick.tookMs, 20.0 * pauses) << quick.tookMs << " ms";
    std::cout << "handshake send of " << pauses << " pauses, XON after 3 ms: " << quick.tookMs
              << " ms\n";
}

TEST_F(HandshakeTest, APicThatNeverAnswersGetsTheTimedPauses)
{
    const int chunks = 8;
    const int delayMs = 20;
    const QString text = picText(chunks);
    const Sent silent = send(text, delayMs, true);
    EXPECT_EQ(silent.report.end, SendEnd::Completed);
    EXPECT_EQ(silent.bytes, (text + u' ').toLatin1());
    EXPECT_EQ(silent.report.pauses.byXon, 0);
    EXPECT_EQ(silent.report.pauses.byDelay, chunks + 1);
    EXPECT_TRUE(silent.report.pauses.fellBack());
    EXPECT_FALSE(fallbackText(silent.report.pauses).isEmpty());
    // On the sender's side every pause took the whole delay; on the wire the kernel may
    // hand a pseudo-terminal's bytes on late under load, which shortens what is measured.
    EXPECT_GE(silent.tookMs, double(delayMs) * (chunks + 1));
    for (const double gap : gapsMs(silent))
        EXPECT_GE(gap, 0.6 * delayMs);
}

TEST_F(HandshakeTest, APicThatAnswersOnlySometimesNeverWaitsLongerThanTheDelay)
{
    const int chunks = 12;
    const int delayMs = 60;
    const QString text = picText(chunks);
    const auto answers = [](int k) { return k % 3 == 1; };
    const Sent some = send(text, delayMs, true, answers);
    EXPECT_EQ(some.report.end, SendEnd::Completed);
    EXPECT_EQ(some.bytes, (text + u' ').toLatin1());
    int answered = 0;
    for (int k = 0; k <= chunks; ++k)
        answered += answers(k) ? 1 : 0;
    EXPECT_EQ(some.report.pauses.byXon, answered);
    EXPECT_EQ(some.report.pauses.byDelay, chunks + 1 - answered);
    const std::vector<double> gaps = gapsMs(some);
    ASSERT_EQ(gaps.size(), std::size_t(chunks + 1));
    for (std::size_t k = 0; k < gaps.size(); ++k) {
        // A missing XON costs the transmit delay, never more (the margin is the load's);
        // an answered chunk far less.
        EXPECT_LT(gaps[k], delayMs + 30.0) << "pause " << k;
        if (answers(int(k)))
            EXPECT_LT(gaps[k], delayMs / 2.0) << "pause " << k;
        else
            EXPECT_GE(gaps[k], 0.6 * delayMs) << "pause " << k;
    }
}
