// The serial side under load: a flood of answers, a send while the far end floods, and
// a device that goes away in the middle of a send.
#include "link/picpace.h"
#include "link/receivetext.h"
#include "linkfixture.h"
#include "qtprint.h"
#include "receiveflood.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <fstream>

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
// The resident size of this process, in bytes.
qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return qint64(resident) * 4096;
}

class SoakTest : public LinkWindowTest
{
protected:
    QTimer *pollTimer() { return window->findChild<QTimer *>(QStringLiteral("Timer1")); }
};
} // namespace

TEST_F(SoakTest, AFloodOfAnswersKeepsTheReceiveWindowSmallAndNew)
{
    openPort();
    // The far end writes from its own thread: it waits whenever the line is full.
    {
        MasterWriter warmUp(pty, [](const auto &write) { write(floodText(100000, true)); });
        ASSERT_TRUE(waitFor([&] { return text("Text1").size() >= 9990; }, 10000));
    }
    const QByteArray first = floodText(5'000'000, false);
    const QByteArray second = floodText(5'000'000, true);
    const QString expected =
        piclink::keepNewest(piclink::receivedForWindow(QString::fromLatin1(second.right(30000))));
    QTest::qWait(200); // the window settles before it is measured
    const qint64 before = residentBytes();

    qsizetype largest = 0;
    PollClock clock(pollTimer(), [&] { largest = std::max(largest, text("Text1").size()); });
    {
        MasterWriter far(pty, [&](const auto &write) {
            if (write(first))
                write(second);
        });
        ASSERT_TRUE(waitFor([&] { return far.finished() && text("Text1") == expected; }, 60000))
            << "the window did not end with the newest bytes";
    }
    QTest::qWait(200);
    const qint64 after = residentBytes();

    std::printf("receive flood: 10,000,000 bytes, %d polls, longest poll %.2f ms (%.2f ms on "
                "the clock), resident %.1f MB before, %.1f MB after\n",
                clock.polls, clock.longestMs, clock.longestWallMs, double(before) / 1e6,
                double(after) / 1e6);
    // How long a poll holds the thread is a figure of bench_receive, not a pass or fail.
    EXPECT_LE(largest, 10000);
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
    host.confirmAnswers.enqueue(true); // OK to the warning of the short delay
    Capture c;
    {
        MasterWriter answers(pty, [](const auto &write) {
            for (int n = 0; write(QByteArray("OK ") + QByteArray::number(n) + "\r\n"); ++n) {
            }
        });
        c = sendAndCapture("Command16");
        answers.stop();
        // The far end may wait for the program to read; the event loop keeps it reading.
        EXPECT_TRUE(waitFor([&] { return answers.finished(); }, 10000));
    }
    EXPECT_EQ(c.bytes, (ws().sendText + u' ').toLatin1()) << "not every byte reached the PIC";
    const std::vector<double> pauses = host.portLog->pausesBefore(u']');
    ASSERT_EQ(pauses.size(), std::size_t(c.reception.chunks.size()));
    for (double p : pauses)
        ASSERT_GE(p, 5.0);
    {
        // The flood may have left the line's buffer full: the last answer is written
        // while the event loop reads, never by this thread alone.
        MasterWriter last(pty, [](const auto &write) { write(QByteArray("LAST ANSWER\r")); });
        EXPECT_TRUE(waitFor([&] { return last.finished(); }, 10000));
    }
    EXPECT_TRUE(waitFor([&] { return text("Text1").endsWith(QLatin1String("LAST ANSWER\r\n")); }));
    EXPECT_LE(text("Text1").size(), 10000);
    // The smallest PIC delay and the same transmit delay leave the PIC no time for a
    // chunk: the window warns once before the send.
    EXPECT_EQ(host.messageTexts(), QStringList{piclink::kTransmitDelayWarning});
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
