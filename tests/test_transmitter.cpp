#include "link/transmitter.h"
#include "qtprint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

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
    Status finishSending() override
    {
        events.push_back({true, {}, line, Clock::now()});
        return {};
    }
    void discardOutput() override
    {
        queued.clear();
        ++discards;
    }
    Status readInput(QString &) override { return {}; }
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
    int rate = -1;
    int failAfter = -1;
    bool gone = false;
    int discards = 0;
    QString queued;
    QString line;
    std::vector<Event> events;
};

// Runs the event loop until the send has ended; its report.
SendReport runToEnd(Transmitter &t, int ms = 10000)
{
    SendReport report;
    bool ended = false;
    QMetaObject::Connection c =
        QObject::connect(&t, &Transmitter::finished, [&](const SendReport &r) {
            report = r;
            ended = true;
        });
    QElapsedTimer timer;
    timer.start();
    while (!ended && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    EXPECT_TRUE(ended) << "the send did not end";
    return report;
}

SendJob job(const QString &text, const QString &wait, std::optional<int> delay = 20)
{
    return {text, wait, QString(), [delay] { return delay; }};
}
} // namespace

TEST(Transmitter, PausesBeforeEachWaitCharacterWithTheLineEmpty)
{
    FakeLine line;
    Transmitter t(line);
    int delayReads = 0;
    const QString text = QStringLiteral("*02000000A]0011]22");
    ASSERT_TRUE(t.start({text, QStringLiteral("]"), QStringLiteral(" "), [&delayReads] {
                             ++delayReads;
                             return std::optional<int>(20);
                         }}));
    const SendReport r = runToEnd(t);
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
        ASSERT_TRUE(t.start(job(text, wait, 500)));
        EXPECT_EQ(runToEnd(t).end, SendEnd::Completed);
        EXPECT_LT(Clock::now() - start, 400ms);
        EXPECT_EQ(line.line, text);
    }
}

TEST(Transmitter, NothingIsReportedFromStartItself)
{
    FakeLine line;
    Transmitter t(line);
    QSignalSpy finished(&t, &Transmitter::finished);
    ASSERT_TRUE(t.start(job(QString(), QStringLiteral("]"))));
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(t.isBusy());
    EXPECT_FALSE(t.start(job(QStringLiteral("x"), QString()))); // one send at a time
    EXPECT_EQ(runToEnd(t).end, SendEnd::Completed);
    line.open_ = false;
    EXPECT_FALSE(t.start(job(QStringLiteral("x"), QString()))); // and only on an open port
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
        ASSERT_TRUE(t.start(job(c.text, QStringLiteral("]"), c.delay)));
        const SendReport r = runToEnd(t);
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
    ASSERT_TRUE(
        t.start({QStringLiteral("H]aa]bb]cc"), QStringLiteral("]"), QStringLiteral(" "), [&] {
                     if (++pauses == 2)
                         QTimer::singleShot(0, &t, &Transmitter::cancel);
                     return std::optional<int>(30);
                 }}));
    const SendReport r = runToEnd(t);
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
    ASSERT_TRUE(t.start(job(text, QStringLiteral("]"), 5)));
    QObject::connect(&t, &Transmitter::progress, &t, [&](qsizetype onLine, qsizetype) {
        if (onLine > 3) // inside the first chunk
            t.stopAfterChunk();
    });
    const SendReport r = runToEnd(t);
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
    ASSERT_TRUE(t.start(job(QString(1000, u'a'), QStringLiteral("]"))));
    EXPECT_EQ(runToEnd(t).end, SendEnd::Completed);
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
    ASSERT_TRUE(t.start(job(QStringLiteral("*HEAD]0011]2233"), QStringLiteral("]"))));
    const SendReport r = runToEnd(t);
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
    ASSERT_TRUE(t.start({QStringLiteral("a]b]c"), QStringLiteral("]"), QString(), [&] {
                             if (++pauses == 1)
                                 line.gone = true;
                             return std::optional<int>(1);
                         }}));
    const SendReport r = runToEnd(t);
    EXPECT_EQ(r.end, SendEnd::DeviceLost);
    EXPECT_EQ(r.error, QStringLiteral("unplugged"));
}

TEST(Transmitter, TheEventLoopKeepsTurningDuringLongPauses)
{
    FakeLine line;
    Transmitter t(line);
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    ticker.start(5);
    ASSERT_TRUE(t.start(job(QStringLiteral("a]b]c]d"), QStringLiteral("]"), 100)));
    EXPECT_EQ(runToEnd(t).end, SendEnd::Completed);
    EXPECT_LT(longestGap, 30) << "the send held the event loop";
}
