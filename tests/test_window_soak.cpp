// The serial side under load: a flood of answers, a send while the far end floods, and
// a device that goes away in the middle of a send.
#include "linkfixture.h"
#include "qtprint.h"
#include "receivetext.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <time.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVREL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVREL_ASAN 1
#endif

using namespace std::chrono_literals;

#ifdef TAVREL_ASAN
// The memory measured is the program's: blocks freed during the flood are used again
// instead of being held back to catch late use (the sanitizer's default holds 256 MB).
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=4";
}
#endif

namespace {
using Clock = std::chrono::steady_clock;

// The resident size of this process, in bytes.
qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return qint64(resident) * 4096;
}

// The flood: `bytes` characters counting through the alphabet, with CR LF after every
// 80 when asked.
QByteArray floodText(qsizetype bytes, bool lineBreaks)
{
    QByteArray text;
    text.reserve(bytes);
    qsizetype n = 0;
    while (text.size() < bytes) {
        if (lineBreaks && n % 82 == 80) {
            text += "\r\n";
            n += 2;
            continue;
        }
        text += char('a' + n % 26);
        ++n;
    }
    text.truncate(bytes);
    return text;
}

class SoakTest : public LinkWindowTest
{
protected:
    QTimer *pollTimer() { return window->findChild<QTimer *>(QStringLiteral("Timer1")); }
};

// The processor time this thread has used, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Times every turn of the poll timer: from the timer's event to the end of the poll,
// which runs before any slot connected after it. The work a poll does is its processor
// time; the time on the clock is reported beside it (it also holds what the machine's
// other work took from the thread).
class PollClock : public QObject
{
public:
    explicit PollClock(QTimer *timer, std::function<void()> afterPoll)
    {
        timer->installEventFilter(this);
        connect(timer, &QTimer::timeout, this, [this, afterPoll] {
            longestMs = std::max(longestMs, threadCpuMs() - m_startCpu);
            longestWallMs =
                std::max(longestWallMs,
                         std::chrono::duration<double, std::milli>(Clock::now() - m_start).count());
            ++polls;
            afterPoll();
        });
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            m_start = Clock::now();
            m_startCpu = threadCpuMs();
        }
        return false;
    }
    double longestMs = 0;
    double longestWallMs = 0;
    int polls = 0;

private:
    Clock::time_point m_start;
    double m_startCpu = 0;
};
} // namespace

TEST_F(SoakTest, AFloodOfAnswersKeepsTheReceiveWindowSmallAndNew)
{
    openPort();
    // The far end writes from its own thread: it waits whenever the line is full.
    std::thread warmUp([&] { pty.writeMaster(floodText(100000, true)); });
    const bool full = waitFor([&] { return text("Text1").size() >= 9990; }, 10000);
    warmUp.join();
    ASSERT_TRUE(full);
    const QByteArray first = floodText(5'000'000, false);
    const QByteArray second = floodText(5'000'000, true);
    const QString expected =
        piclink::keepNewest(piclink::receivedForWindow(QString::fromLatin1(second.right(30000))));
    QTest::qWait(200); // the window settles before it is measured
    const qint64 before = residentBytes();

    qsizetype largest = 0;
    PollClock clock(pollTimer(), [&] { largest = std::max(largest, text("Text1").size()); });
    std::atomic<bool> written{false};
    std::thread far([&] {
        pty.writeMaster(first);
        pty.writeMaster(second);
        written = true;
    });
    const bool arrived = waitFor([&] { return written && text("Text1") == expected; }, 120000);
    far.join();
    ASSERT_TRUE(arrived) << "the window did not end with the newest bytes";
    QTest::qWait(200);
    const qint64 after = residentBytes();

    std::printf("receive flood: 10,000,000 bytes, %d polls, longest poll %.2f ms (%.2f ms on "
                "the clock), resident %.1f MB before, %.1f MB after\n",
                clock.polls, clock.longestMs, clock.longestWallMs, double(before) / 1e6,
                double(after) / 1e6);
    RecordProperty("longest_poll_us", int(clock.longestMs * 1000));
    EXPECT_LE(largest, 10000);
    EXPECT_LE(clock.longestMs, 5.0);
    EXPECT_LT(after - before, 10'000'000) << "the flood left the process larger";
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(SoakTest, ASendWhileTheFarEndFloodsAnswers)
{
    chooseSize(3);                                // 256 x 128, the largest
    find<QListWidget>("List3")->setCurrentRow(0); // the smallest PIC delay, 5 ms
    setText("xmitdelay", QStringLiteral("5"));
    click("Option2_0");
    click("Command9");
    click("Command15");
    openPort();
    std::atomic<bool> flooding{true};
    std::atomic<bool> stopped{false};
    std::thread answers([&] {
        for (int n = 0; flooding; ++n)
            pty.writeMaster(QByteArray("OK ") + QByteArray::number(n) + "\r\n");
        stopped = true;
    });
    const Capture c = sendAndCapture("Command16");
    flooding = false;
    // The far end may wait for the program to read; the event loop keeps it reading.
    EXPECT_TRUE(waitFor([&] { return bool(stopped); }, 10000));
    answers.join();
    EXPECT_EQ(c.bytes, (ws().sendText + u' ').toLatin1()) << "not every byte reached the PIC";
    const std::vector<double> pauses = host.portLog->pausesBefore(u']');
    ASSERT_EQ(pauses.size(), std::size_t(c.reception.chunks.size()));
    for (double p : pauses)
        ASSERT_GE(p, 5.0);
    pty.writeMaster("LAST ANSWER\r");
    EXPECT_TRUE(waitFor([&] { return text("Text1").endsWith(QLatin1String("LAST ANSWER\r\n")); }));
    EXPECT_LE(text("Text1").size(), 10000);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(SoakTest, ADeviceGoneMidSendIsOneMessageAndANewOneOpens)
{
    ASSERT_TRUE(sendWhileTheDeviceGoes(5000)) << "the send hung or the port stayed open";
    QTest::qWait(200);
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(caption("comm"), QStringLiteral("OFF"));

    PtyPair fresh;
    ASSERT_TRUE(fresh.ok());
    host.ports.setDevice(1, fresh.slavePath());
    click("cmdcomm");
    ASSERT_TRUE(window->serialPort().isOpen());
    fresh.closeSlave();
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
    auto *box = find<TextBox>("Text2");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z);
    const auto got = fresh.readMaster(100ms, 2s);
    EXPECT_EQ(PtyPair::bytesOf(got), QByteArray("z"));
}
