#include "link/transmitdelay.h"
#include "link/transmitter.h"
#include "link/waittext.h"
#include "qtprint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

using namespace piclink;
using common::Result;
using common::Status;
using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;

// A line the test controls: writes queue up, and every look at the queue moves up to
// `rate` characters onto the line (all of them when rate is negative).
class FakeLine : public SerialPort
{
public:
    struct Event
    {
        bool quiet; // the transmitter found the line empty; otherwise a write of `text`
        QString text;
        QString lineThen;
        Clock::time_point at;
    };

    bool isOpen() const override { return open_; }
    void setPort(int) override {}
    int getPort() const override { return 1; }
    Status setSettings(const QString &) override { return {}; }
    QString getSettings() const override { return {}; }
    Status open() override { return {}; }
    Status close() override { return {}; }
    Status write(const QString &text) override
    {
        if (failAfter >= 0 && line.size() + queued.size() + text.size() > failAfter)
            return Status::failure(QStringLiteral("write failed"));
        queued += text;
        events.push_back({false, text, line, Clock::now()});
        if (xonAfterWrite)
            xonIn(*xonAfterWrite);
        return {};
    }
    Result<qint64> pendingOutput() override
    {
        if (gone)
            return Status::failure(QStringLiteral("gone"));
        const qsizetype n = rate < 0 ? queued.size() : std::min<qsizetype>(rate, queued.size());
        line += queued.left(n);
        queued.remove(0, n);
        return qint64(queued.size());
    }
    // Runs on the transmitter's worker; the transmitter calls nothing else of the line
    // until it has returned.
    Drain lineDrain() override
    {
        if (!ownBuffer) { // nothing to wait for: quiet now
            events.push_back({true, {}, line, Clock::now()});
            if (xonAfterQuiet)
                xonIn(*xonAfterQuiet);
            return {};
        }
        ++drainsMade;
        return [this] {
            ++drainsRunning;
            if (drainTime > drainTime.zero())
                std::this_thread::sleep_for(drainTime);
            while (holdDrain)
                std::this_thread::sleep_for(1ms);
            events.push_back({true, {}, line, Clock::now()});
            const Status result = drainResult;
            --drainsRunning;
            return result;
        };
    }
    void discardOutput() override
    {
        queued.clear();
        ++discards;
    }
    Status readInput(QString &) override { return {}; }
    void setInputListener(InputListener l) override { listener = std::move(l); }
    // The PIC's XON, `after` from now, from the event loop.
    void xonIn(std::chrono::milliseconds after)
    {
        QTimer::singleShot(after, [this] {
            if (listener)
                listener(QStringLiteral("OK\x11"));
        });
    }
    Status deviceStatus() const override
    {
        return gone ? Status::failure(QStringLiteral("unplugged")) : Status();
    }
    int baudRate() const override { return 19200; }

    // For every write that starts with the wait character: the time since the line was
    // last found empty, in milliseconds.
    std::vector<double> pausesBefore(QChar wait) const
    {
        std::vector<double> pauses;
        std::optional<Clock::time_point> quietAt;
        for (const Event &e : events) {
            if (e.quiet)
                quietAt = e.at;
            else if (e.text.startsWith(wait))
                pauses.push_back(
                    quietAt ? std::chrono::duration<double, std::milli>(e.at - *quietAt).count()
                            : -1);
        }
        return pauses;
    }

    bool open_ = true;
    std::chrono::milliseconds drainTime{0}; // the device's own buffer emptying
    std::atomic<bool> holdDrain{false};     // a device that never empties it
    std::atomic<int> drainsRunning{0};
    bool ownBuffer = true; // false: a pseudo-terminal's way, nothing for the worker
    int drainsMade = 0;
    Status drainResult;
    int rate = -1;
    int failAfter = -1;
    bool gone = false;
    int discards = 0;
    QString queued;
    QString line;
    std::vector<Event> events;
    InputListener listener;
    // A PIC that answers each write, or each time the line is found empty, with an XON.
    std::optional<std::chrono::milliseconds> xonAfterWrite, xonAfterQuiet;
};

// A job's completion, noted.
struct Ending
{
    int calls = 0;
    SendReport report;
};

SendJob endingIn(SendJob j, Ending &e)
{
    j.done = [&e](const SendReport &r) {
        ++e.calls;
        e.report = r;
    };
    return j;
}

// Runs the event loop until the job's completion has come; its report.
SendReport runToEnd(Ending &e, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (e.calls == 0 && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(e.calls, 1) << "the send did not end once";
    return e.report;
}

SendJob job(const QString &text, const QString &wait, std::optional<int> delay = 20)
{
    return {text, wait, QString(), [delay] { return delay; }, {}};
}

// The longest the event loop went without turning while this lives, in ms: a timer of
// 5 ms stands for a click that waits to be answered.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_sinceTick.start();
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.elapsed());
            m_sinceTick.restart();
        });
        m_ticker.start(5);
    }
    qint64 longestGap() const { return m_longest; }

private:
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
    QTimer m_ticker;
};

// Starts the job and runs it to its end; its report.
SendReport sendToEnd(Transmitter &t, SendJob j)
{
    Ending e;
    const Status started = t.start(endingIn(std::move(j), e));
    EXPECT_TRUE(started.ok()) << started.error().toStdString();
    return runToEnd(e);
}
} // namespace

TEST(Transmitter, PausesBeforeEachWaitCharacterWithTheLineEmpty)
{
    FakeLine line;
    Transmitter t(line);
    int delayReads = 0;
    const QString text = QStringLiteral("*02000000A]0011]22");
    const SendReport r = sendToEnd(t, {text,
                                       QStringLiteral("]"),
                                       QStringLiteral(" "),
                                       [&delayReads] {
                                           ++delayReads;
                                           return std::optional<int>(20);
                                       },
                                       {}});
    EXPECT_EQ(r.end, SendEnd::Completed);
    EXPECT_EQ(r.written, text.size() + 1);
    EXPECT_EQ(line.line, text + u' '); // every character, the last included, then the tail
    EXPECT_EQ(delayReads, 2);          // read anew at every pause
    // Each wait character went out the whole delay after the line was found empty, and
    // by then everything before it was on the line.
    const std::vector<double> pauses = line.pausesBefore(u']');
    ASSERT_EQ(pauses.size(), 2u);
    for (double p : pauses)
        EXPECT_GE(p, 20.0);
    QStringList linesAtQuiet;
    for (const FakeLine::Event &e : line.events)
        if (e.quiet)
            linesAtQuiet << e.lineThen;
    EXPECT_EQ(linesAtQuiet.mid(0, 2), QStringList({"*02000000A", "*02000000A]0011"}));
}

TEST(Transmitter, WaitStringsOfOtherLengthsNeverPause)
{
    for (const QString &wait : {QStringLiteral("]]"), QString()}) {
        FakeLine line;
        Transmitter t(line);
        const QString text = QStringLiteral("]a]b]]c").repeated(40);
        const auto start = Clock::now();
        EXPECT_EQ(sendToEnd(t, job(text, wait, 500)).end, SendEnd::Completed);
        EXPECT_LT(Clock::now() - start, 400ms);
        EXPECT_EQ(line.line, text);
    }
}

TEST(Transmitter, NothingIsReportedFromStartItself)
{
    FakeLine line;
    Transmitter t(line);
    Ending e;
    ASSERT_TRUE(t.start(endingIn(job(QString(), QStringLiteral("]")), e)).ok());
    EXPECT_EQ(e.calls, 0);
    EXPECT_TRUE(t.isBusy());
    EXPECT_FALSE(t.start(job(QStringLiteral("x"), QString())).ok()); // one send at a time
    EXPECT_EQ(runToEnd(e).end, SendEnd::Completed);
    line.open_ = false;
    const Status closed = t.start(job(QStringLiteral("x"), QString())); // only on an open port
    EXPECT_FALSE(closed.ok());
    EXPECT_FALSE(closed.error().isEmpty());
}

TEST(Transmitter, AnEndFoundInsideStartIsStillReportedFromTheEventLoop)
{
    FakeLine line;
    line.failAfter = 0; // the first run's write fails, inside start()
    Transmitter t(line);
    QList<bool> busy;
    QObject::connect(&t, &Transmitter::busyChanged, [&](bool b) { busy << b; });
    Ending e;
    ASSERT_TRUE(t.start(endingIn(job(QStringLiteral("*HEAD]0011"), QStringLiteral("]")), e)).ok());
    EXPECT_EQ(e.calls, 0);
    EXPECT_FALSE(t.isBusy()); // the line is let go at once
    EXPECT_EQ(busy, QList<bool>({true, false}));
    const SendReport r = runToEnd(e);
    EXPECT_EQ(r.end, SendEnd::Failed);
    EXPECT_EQ(r.written, 0);
}

TEST(Transmitter, TheLengthLimitIsRefusedInStart)
{
    FakeLine line;
    Transmitter t(line);
    QSignalSpy busy(&t, &Transmitter::busyChanged);
    Ending refused;
    const Status s =
        t.start(endingIn(job(QString(kMaxSendLength + 1, u'a'), QStringLiteral("]")), refused));
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QString::number(kMaxSendLength))) << s.error().toStdString();
    EXPECT_FALSE(t.isBusy());
    EXPECT_EQ(busy.count(), 0);
    QTest::qWait(50);
    EXPECT_EQ(refused.calls, 0); // a refused job never reports
    EXPECT_TRUE(line.events.empty());
    // The longest text there may be goes out whole.
    const QString longest(kMaxSendLength, u'a');
    EXPECT_EQ(sendToEnd(t, job(longest, QStringLiteral("]"))).end, SendEnd::Completed);
    EXPECT_EQ(line.line, longest);
}

TEST(Transmitter, EachJobHearsOnlyItsOwnEnd)
{
    FakeLine line;
    Transmitter t(line);
    Ending first, second;
    ASSERT_TRUE(
        t.start(endingIn(job(QStringLiteral("H]aa]bb"), QStringLiteral("]"), 200), first)).ok());
    t.cancel(); // a completion never comes from inside cancel() either
    EXPECT_FALSE(t.isBusy());
    EXPECT_EQ(first.calls, 0);
    // The next send starts before the first one's end has been reported.
    ASSERT_TRUE(t.start(endingIn(job(QStringLiteral("xyz"), QStringLiteral("]")), second)).ok());
    EXPECT_EQ(runToEnd(second).end, SendEnd::Completed);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.report.end, SendEnd::Cancelled);
    EXPECT_EQ(second.report.written, 3);
    QTest::qWait(50);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
}

TEST(Transmitter, EndsThatAreNotCompletions)
{
    struct Case
    {
        const char *name;
        QString text;
        std::optional<int> delay;
        int failAfter;
        SendEnd end;
        QString onLine;
    };
    const Case cases[] = {
        // A bad delay is found at the first pause, after what came before it went out.
        {"bad delay", QStringLiteral("*HEAD]0011"), std::nullopt, -1, SendEnd::Failed,
         QStringLiteral("*HEAD")},
        {"failed write", QStringLiteral("abc]defgh]ij"), 1, 5, SendEnd::Failed,
         QStringLiteral("abc")},
    };
    for (const Case &c : cases) {
        FakeLine line;
        line.failAfter = c.failAfter;
        Transmitter t(line);
        const SendReport r = sendToEnd(t, job(c.text, QStringLiteral("]"), c.delay));
        EXPECT_EQ(r.end, c.end) << c.name;
        EXPECT_FALSE(r.error.isEmpty()) << c.name;
        EXPECT_EQ(line.line, c.onLine) << c.name;
    }
}

TEST(Transmitter, CancelStopsAtOnceAndDiscardsWhatIsQueued)
{
    FakeLine line;
    Transmitter t(line);
    int pauses = 0;
    // Cancel as the second pause begins: everything before it stays written.
    const SendReport r = sendToEnd(t, {QStringLiteral("H]aa]bb]cc"),
                                       QStringLiteral("]"),
                                       QStringLiteral(" "),
                                       [&] {
                                           if (++pauses == 2)
                                               QTimer::singleShot(0, &t, &Transmitter::cancel);
                                           return std::optional<int>(30);
                                       },
                                       {}});
    EXPECT_EQ(r.end, SendEnd::Cancelled);
    EXPECT_EQ(line.line, QStringLiteral("H]aa"));
    EXPECT_GE(line.discards, 1);
    EXPECT_FALSE(t.isBusy());
}

TEST(Transmitter, StopAfterChunkNeverCutsAChunk)
{
    FakeLine line;
    line.rate = 3; // a slow line: the chunk takes several looks
    Transmitter t(line);
    const QString text = QStringLiteral("H]aaaaaaaaaaaa]bbbbbbbbbbbb");
    QObject::connect(&t, &Transmitter::progress, &t, [&](qsizetype onLine, qsizetype) {
        if (onLine > 3) // inside the first chunk
            t.stopAfterChunk();
    });
    const SendReport r = sendToEnd(t, job(text, QStringLiteral("]"), 5));
    EXPECT_EQ(r.end, SendEnd::Cancelled);
    EXPECT_EQ(line.line, QStringLiteral("H]aaaaaaaaaaaa"));
    EXPECT_TRUE(line.queued.isEmpty());
}

TEST(Transmitter, ProgressIsReportedAsTheLineTakesTheText)
{
    FakeLine line;
    line.rate = 100;
    Transmitter t(line);
    QList<qsizetype> onLine;
    QObject::connect(&t, &Transmitter::progress, &t, [&](qsizetype n, qsizetype total) {
        EXPECT_EQ(total, 1000);
        onLine << n;
    });
    EXPECT_EQ(sendToEnd(t, job(QString(1000, u'a'), QStringLiteral("]"))).end, SendEnd::Completed);
    EXPECT_GE(onLine.size(), 9);
    EXPECT_TRUE(std::is_sorted(onLine.begin(), onLine.end()));
    EXPECT_EQ(onLine.last(), 1000);
}

TEST(Transmitter, AStalledLineEndsTheSendAndNothingGoesOutLater)
{
    FakeLine line;
    line.rate = 0; // takes nothing
    Transmitter t(line);
    t.setStallTime(300ms);
    const auto start = Clock::now();
    const SendReport r = sendToEnd(t, job(QStringLiteral("*HEAD]0011]2233"), QStringLiteral("]")));
    EXPECT_EQ(r.end, SendEnd::Stalled);
    EXPECT_GE(Clock::now() - start, 300ms);
    EXPECT_GE(line.discards, 1);
    EXPECT_TRUE(line.queued.isEmpty());
    EXPECT_EQ(r.written, 5); // no chunk was written behind the stalled header
}

TEST(Transmitter, TypedCharactersOnAStalledLineAreDiscardedOnce)
{
    FakeLine line;
    line.rate = 0;
    Transmitter t(line);
    t.setStallTime(200ms);
    QSignalSpy stalled(&t, &Transmitter::stalled);
    ASSERT_TRUE(t.writeNow(QStringLiteral("x")).ok());
    ASSERT_TRUE(t.writeNow(QStringLiteral("y")).ok());
    EXPECT_TRUE(stalled.wait(2000));
    QTest::qWait(300);
    EXPECT_EQ(stalled.count(), 1);
    EXPECT_TRUE(line.queued.isEmpty());
}

TEST(Transmitter, ALostDeviceIsReportedAsSuch)
{
    FakeLine line;
    Transmitter t(line);
    int pauses = 0;
    QStringList lost;
    QObject::connect(&t, &Transmitter::deviceLost, [&](const QString &why) { lost << why; });
    const SendReport r = sendToEnd(t, {QStringLiteral("a]b]c"),
                                       QStringLiteral("]"),
                                       QString(),
                                       [&] {
                                           if (++pauses == 1)
                                               line.gone = true;
                                           return std::optional<int>(1);
                                       },
                                       {}});
    EXPECT_EQ(r.end, SendEnd::DeviceLost);
    EXPECT_EQ(r.error, QStringLiteral("unplugged"));
    EXPECT_EQ(lost, QStringList({QStringLiteral("unplugged")})); // the port's owner hears it
}

TEST(Transmitter, TheEventLoopKeepsTurningDuringLongPauses)
{
    FakeLine line;
    Transmitter t(line);
    const LoopWatch loop;
    EXPECT_EQ(sendToEnd(t, job(QStringLiteral("a]b]c]d"), QStringLiteral("]"), 100)).end,
              SendEnd::Completed);
    EXPECT_LT(loop.longestGap(), 30) << "the send held the event loop";
}

TEST(Transmitter, TheDevicesOwnBufferEmptiesOffTheEventLoop)
{
    FakeLine line;
    line.drainTime = 120ms; // a UART's FIFO at 1200 baud: about 16 characters
    Transmitter t(line);
    const LoopWatch loop;
    const QString text = QStringLiteral("*HEAD]0011]2233");
    EXPECT_EQ(sendToEnd(t, job(text, QStringLiteral("]"), 10)).end, SendEnd::Completed);
    EXPECT_LT(loop.longestGap(), 30) << "the drain held the event loop";
    EXPECT_EQ(line.line, text);
    // The pauses are timed from the moment the buffer had emptied.
    const std::vector<double> pauses = line.pausesBefore(u']');
    ASSERT_EQ(pauses.size(), 2u);
    for (double p : pauses)
        EXPECT_GE(p, 10.0);
}

TEST(Transmitter, ALineWithNoBufferOfItsOwnNeedsNoWorker)
{
    for (const int delay : {0, 1, 10}) {
        FakeLine line;
        line.ownBuffer = false;
        Transmitter t(line);
        const QString text = QStringLiteral("*HEAD]0011]2233]44");
        Ending e;
        ASSERT_TRUE(t.start(endingIn(job(text, QStringLiteral("]"), delay), e)).ok());
        // One run goes out in start(), the next ones each from a step of their own, also
        // when the pauses are too short for a timer.
        EXPECT_EQ(line.line, QStringLiteral("*HEAD")) << delay;
        EXPECT_EQ(e.calls, 0);
        EXPECT_EQ(runToEnd(e).end, SendEnd::Completed);
        EXPECT_EQ(line.line, text);
        EXPECT_EQ(line.drainsMade, 0);
        for (double p : line.pausesBefore(u']'))
            EXPECT_GE(p, double(delay));
    }
}

TEST(Transmitter, ADrainThatFailsEndsTheSend)
{
    FakeLine line;
    line.drainResult = Status::failure(QStringLiteral("did not take the data"));
    Transmitter t(line);
    const SendReport r = sendToEnd(t, job(QStringLiteral("*HEAD]0011"), QStringLiteral("]")));
    EXPECT_EQ(r.end, SendEnd::Failed);
    EXPECT_EQ(r.error, QStringLiteral("did not take the data"));
    EXPECT_EQ(line.line, QStringLiteral("*HEAD"));
}

TEST(Transmitter, ADeviceThatNeverEmptiesItsBufferStallsAndDoesNotHoldTheEnd)
{
    FakeLine line;
    line.holdDrain = true;
    auto t = std::make_unique<Transmitter>(line);
    t->setStallTime(200ms);
    const auto start = Clock::now();
    const SendReport r = sendToEnd(*t, job(QStringLiteral("*HEAD]0011"), QStringLiteral("]")));
    EXPECT_EQ(r.end, SendEnd::Stalled);
    EXPECT_GE(Clock::now() - start, 200ms);
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_GE(line.discards, 1);
    EXPECT_EQ(line.drainsRunning, 1);
    // The transmitter goes while its worker still waits: it is let go, not waited for.
    const auto destroyedAt = Clock::now();
    t.reset();
    EXPECT_LT(Clock::now() - destroyedAt, 100ms);
    line.holdDrain = false; // the worker's drain ends, reporting to no one
    for (int i = 0; i < 200 && line.drainsRunning > 0; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(line.drainsRunning, 0);
}

#ifdef Q_OS_LINUX
TEST(Transmitter, TheThreadsTimerSlackIsPreciseOnlyDuringASend)
{
    const int before = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    FakeLine line;
    Transmitter t(line);
    int during = -1;
    EXPECT_EQ(sendToEnd(t, {QStringLiteral("a]b"),
                            QStringLiteral("]"),
                            QString(),
                            [&] {
                                during = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
                                return std::optional<int>(1);
                            },
                            {}})
                  .end,
              SendEnd::Completed);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0), before);
}
#endif

TEST(Transmitter, WithTheHandshakeAnXonCountsOnlyOnceTheRunHasLeft)
{
    struct Case
    {
        const char *name;
        int rate;       // characters the line takes at each look (-1: all)
        bool ownBuffer; // the device's buffer empties on the worker
        std::chrono::milliseconds drainTime;
        std::optional<std::chrono::milliseconds> afterWrite, afterQuiet;
        bool byXon; // the pauses end at the XONs, not at the delay
    };
    const Case cases[] = {
        {"an XON once the line is empty ends the pause", -1, false, 0ms, {}, 3ms, true},
        {"an XON while the run is still queued answers something earlier",
         1,
         false,
         0ms,
         0ms,
         {},
         false},
        {"an XON before the device has emptied its buffer too", -1, true, 40ms, 5ms, {}, false},
        {"an XON after it ends the pause", -1, true, 5ms, 25ms, {}, true},
    };
    for (const Case &c : cases) {
        FakeLine line;
        line.rate = c.rate;
        line.ownBuffer = c.ownBuffer;
        line.drainTime = c.drainTime;
        line.xonAfterWrite = c.afterWrite;
        line.xonAfterQuiet = c.afterQuiet;
        Transmitter t(line);
        QList<int> countedByXon;
        QObject::connect(&t, &Transmitter::pausesCounted,
                         [&](const HandshakeCount &n) { countedByXon << n.byXon; });
        const QString text = QStringLiteral("*02000000A]0011]2233");
        SendJob j = job(text, QStringLiteral("]"), 100);
        j.tail = QStringLiteral(" ");
        j.handshake = true;
        const auto start = Clock::now();
        const SendReport r = sendToEnd(t, j);
        const double tookMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        EXPECT_EQ(r.end, SendEnd::Completed) << c.name;
        EXPECT_EQ(line.line, text + u' ') << c.name;
        EXPECT_TRUE(r.handshake) << c.name;
        // Before both wait characters and the closing space.
        EXPECT_EQ(r.pauses.byXon, c.byXon ? 3 : 0) << c.name;
        EXPECT_EQ(r.pauses.byDelay, c.byXon ? 0 : 3) << c.name;
        EXPECT_EQ(countedByXon, c.byXon ? QList<int>({1, 2, 3}) : QList<int>({0, 0, 0})) << c.name;
        if (c.byXon)
            EXPECT_LT(tookMs, 250.0) << c.name;
        else
            EXPECT_GE(tookMs, 300.0) << c.name;
        EXPECT_FALSE(line.listener) << c.name << ": still listening after the send";
    }
}

TEST(Transmitter, WithoutTheHandshakeNothingListensAndTheTailFollowsAtOnce)
{
    FakeLine line;
    line.xonAfterQuiet = 1ms;
    Transmitter t(line);
    SendJob j = job(QStringLiteral("*02000000A]0011"), QStringLiteral("]"), 30);
    j.tail = QStringLiteral(" ");
    bool listened = false;
    QObject::connect(&t, &Transmitter::busyChanged, [&](bool busy) {
        if (busy)
            listened = bool(line.listener);
    });
    const SendReport r = sendToEnd(t, j);
    EXPECT_FALSE(listened);
    EXPECT_FALSE(r.handshake);
    EXPECT_EQ(r.pauses.byXon + r.pauses.byDelay, 0);
    const std::vector<double> pauses = line.pausesBefore(u']');
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_GE(pauses[0], 30.0);
    // The space went out without a pause of its own: written as the line was found empty.
    const auto space = std::find_if(line.events.begin(), line.events.end(),
                                    [](const FakeLine::Event &e) { return e.text == u' '; });
    ASSERT_NE(space, line.events.end());
    ASSERT_NE(space, line.events.begin());
    EXPECT_TRUE(std::prev(space)->quiet);
    EXPECT_LT(space->at - std::prev(space)->at, 10ms);
}

TEST(WaitText, OnlyAWaitTextOfOneCharacterPauses)
{
    const QString text = QStringLiteral("*H]ab]]c]");
    EXPECT_EQ(pausePositions(text, QStringLiteral("]")), QList<qsizetype>({2, 5, 6, 8}));
    EXPECT_EQ(pauseCharacter(QStringLiteral("]")), std::optional<QChar>(u']'));
    for (const QString &wait : {QString(), QStringLiteral("]]"), QStringLiteral(" ]")}) {
        EXPECT_TRUE(pausePositions(text, wait).isEmpty()) << wait.toStdString();
        EXPECT_FALSE(pauseCharacter(wait).has_value()) << wait.toStdString();
    }
    EXPECT_TRUE(pausePositions(text, QStringLiteral("Q")).isEmpty());
    EXPECT_EQ(pausePositions(QStringLiteral("aBb"), QStringLiteral("b")), QList<qsizetype>({2}));
}

TEST(TransmitDelays, OneTableForTheWindowAndTheCommandLine)
{
    EXPECT_EQ(defaultTransmitDelay(false), 20ms);
    EXPECT_EQ(defaultTransmitDelay(true), 200ms);
    EXPECT_EQ(defaultTransmitDelayText(false), QStringLiteral("20"));
    EXPECT_EQ(defaultTransmitDelayText(true), QStringLiteral("200"));
}
