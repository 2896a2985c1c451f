// A send runs in the event loop: the window answers, shows what arrives, and lets the
// user stop it at any moment, also on a line that has stopped taking data.
#include "app/panels/sendmessages.h"
#include "linkfixture.h"
#include "qtprint.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {
using Clock = std::chrono::steady_clock;

// The stall limit of the tests that wait for a stall: the real 5 s, shortened.
constexpr std::chrono::milliseconds kTestStall{300};

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

class SendWindowTest : public LinkWindowTest
{
protected:
    // The longest the event loop went without turning while the condition held: a
    // repeating timer stands for a click that waits to be answered.
    double longestStallWhile(const std::function<bool()> &condition, int ms)
    {
        auto last = Clock::now();
        double longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, msSince(last));
            last = Clock::now();
        });
        ticker.start(10);
        waitFor([&] { return !condition(); }, ms);
        QCoreApplication::sendPostedEvents(); // what the end of a send posted
        return longest;
    }

    // Tests that wait for a stall wait for a short one.
    void shortenTheStallLimit() { window->transmitter().setStallTime(kTestStall); }
};
} // namespace

TEST(SendMessages, TheRealStallLimitIsToldAsItIs)
{
    EXPECT_EQ(lineStoppedText(piclink::kStallTime),
              QStringLiteral("The serial line stopped taking data: nothing went out for 5 seconds, "
                             "and what was still waiting to go has been discarded."));
    EXPECT_TRUE(lineStoppedText(std::chrono::seconds(1)).contains(QLatin1String(" 1 second,")));
    EXPECT_TRUE(lineStoppedText(kTestStall).contains(QLatin1String(" 0.3 seconds,")));
}

TEST_F(SendWindowTest, HandshakeWithThePicEndsEachPauseAtTheXon)
{
    auto *handshake = window->findChild<QAction *>(QStringLiteral("mnuHandshake"));
    ASSERT_NE(handshake, nullptr);
    EXPECT_TRUE(
        window->findChild<QMenu *>(QStringLiteral("mnuTools"))->actions().contains(handshake));
    EXPECT_EQ(handshake->text(), QStringLiteral("Handshake with the PIC"));
    EXPECT_FALSE(handshake->statusTip().isEmpty());
    EXPECT_FALSE(handshake->isChecked());
    handshake->trigger();
    chooseSize(2); // 128x32: 32 chunks
    prepareBlankSend(QStringLiteral("200"));
    const QString text = ws().sendText;
    const qsizetype pauses = text.count(u']') + 1; // and the closing space

    // A PIC that answers every chunk 3 ms after it: nothing like 200 ms a pause.
    VirtualPic pic(pty.masterFd());
    pic.answerXon(3ms, text.toLatin1(), ']');
    pic.start();
    const auto start = Clock::now();
    click("Command16");
    EXPECT_FALSE(handshake->isEnabled()); // the choice of the next send
    ASSERT_TRUE(waitUntilIdle());
    const double tookMs = msSince(start);
    pic.stopWhenQuiet();
    EXPECT_EQ(pic.received(), (text + u' ').toLatin1());
    EXPECT_EQ(pic.xonTimes().size(), std::size_t(pauses));
    EXPECT_LT(tookMs, 20.0 * double(pauses)) << tookMs << " ms";
    EXPECT_TRUE(handshake->isEnabled());
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(caption("lblHandshake"), QString()); // no pause fell back

    // A PIC that never answers: the timed pauses, and the progress says so.
    setText("xmitdelay", QStringLiteral("20"));
    VirtualPic silent(pty.masterFd());
    silent.start();
    click("Command16");
    EXPECT_TRUE(waitFor([&] { return find("lblHandshake")->isVisible(); }, 5000));
    EXPECT_TRUE(caption("lblHandshake").startsWith(QLatin1String("no XON from the PIC for ")))
        << caption("lblHandshake").toStdString();
    ASSERT_TRUE(waitUntilIdle());
    silent.stopWhenQuiet();
    EXPECT_EQ(silent.received(), (text + u' ').toLatin1());
    EXPECT_EQ(caption("lblHandshake"),
              piclink::fallbackText({0, int(pauses)})); // every pause took the delay
    EXPECT_TRUE(host.messages.isEmpty());               // a slower send, not a failure
}

TEST_F(SendWindowTest, TheWindowSendsWithTheRealStallLimit)
{
    EXPECT_EQ(window->transmitter().stallTime(), piclink::kStallTime);
}

TEST_F(SendWindowTest, AHeldLineIsAClearFailureNotAFreeze)
{
    shortenTheStallLimit();
    prepareBlankSend(QStringLiteral("20"));
    VirtualPic pic(pty.masterFd());
    pic.start();
    pty.holdOutput(true); // the PIC stops reading
    const auto start = Clock::now();
    click("Command16");
    ASSERT_TRUE(window->isSending());
    // The window keeps answering all the time the line is held, until the send gives up.
    const double longest = longestStallWhile([&] { return window->isSending(); }, 8000);
    EXPECT_LT(longest, 100.0) << "the window did not answer for " << longest << " ms";
    EXPECT_FALSE(window->isSending());
    EXPECT_GE(msSince(start), double(kTestStall.count()));
    EXPECT_EQ(host.messageTexts(), QStringList({lineStoppedText(kTestStall)}));
    EXPECT_TRUE(window->serialPort().isOpen());
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
    EXPECT_TRUE(find("Command16")->isEnabled());

    // What was queued never reaches the line later; the next send goes out whole.
    pty.holdOutput(false);
    QTest::qWait(200);
    pic.stopWhenQuiet();
    EXPECT_TRUE(pic.received().isEmpty()) << pic.received().size() << " bytes came late";
    const Capture again = sendAndCapture("Command16");
    EXPECT_EQ(again.bytes, (ws().sendText + u' ').toLatin1());
}

TEST_F(SendWindowTest, CancelOnAHeldLineEndsTheSendAtOnce)
{
    prepareBlankSend(QStringLiteral("20"));
    VirtualPic pic(pty.masterFd());
    pic.start();
    pty.holdOutput(true);
    click("Command16");
    QTest::qWait(300);
    ASSERT_TRUE(window->isSending());
    const auto cancelAt = Clock::now();
    click("cmdCancelSend");
    ASSERT_TRUE(waitUntilIdle(1000));
    EXPECT_LT(msSince(cancelAt), 100.0);
    EXPECT_TRUE(host.messages.isEmpty());
    pty.holdOutput(false);
    QTest::qWait(200);
    pic.stopWhenQuiet();
    EXPECT_TRUE(pic.received().isEmpty()) << "the cancelled send went out after all";
}

TEST_F(SendWindowTest, TheWindowAnswersAClickAtAnyMomentOfASend)
{
    prepareBlankSend(QStringLiteral("20"));
    VirtualPic pic(pty.masterFd());
    pic.start();
    click("Command16");
    const double longest = longestStallWhile([&] { return window->isSending(); }, 10000);
    EXPECT_LT(longest, 100.0);
    pic.stopWhenQuiet();
    EXPECT_EQ(pic.received(), (ws().sendText + u' ').toLatin1());
}

TEST_F(SendWindowTest, WhatArrivesDuringASendShowsAtOnce)
{
    prepareBlankSend(QStringLiteral("20"));
    VirtualPic pic(pty.masterFd());
    pic.start();
    click("Command16");
    QTest::qWait(100);
    pty.writeMaster("ACK\r");
    EXPECT_TRUE(waitFor([&] { return text("Text1").endsWith(QLatin1String("ACK\r\n")); }, 2000));
    EXPECT_TRUE(window->isSending()) << "the answer showed only after the send";
    ASSERT_TRUE(waitUntilIdle());
    pic.stopWhenQuiet();
    EXPECT_EQ(pic.received(), (ws().sendText + u' ').toLatin1());
}

TEST_F(SendWindowTest, KeysAndClicksDuringASendChangeNothingOfIt)
{
    prepareBlankSend(QStringLiteral("20"));
    const QString sendText = ws().sendText;
    QTimer::singleShot(100, [&] {
        // Typing into the transmit window, a Convert and Reformat, a new buffer size, a
        // new wait text: none of it may reach the line or the text being sent.
        auto *box = find<TextBox>("Text2");
        QTest::keyClicks(box, QStringLiteral("zz"));
        click("Command9");
        click("Command15");
        find<QLineEdit>("Text4")->setFocus();
        QTest::keyClicks(find<QLineEdit>("Text4"), QStringLiteral("q"));
    });
    const Capture c = sendAndCapture("Command16");
    EXPECT_EQ(c.bytes, (sendText + u' ').toLatin1());
    EXPECT_EQ(ws().sendText, sendText);
    EXPECT_EQ(ws().waitChar, QStringLiteral("]"));
}

TEST_F(SendWindowTest, ClosingTheWindowDuringASendStopsIt)
{
    prepareBlankSend(QStringLiteral("20"));
    VirtualPic pic(pty.masterFd());
    pic.start();
    click("Command16");
    QTest::qWait(150);
    ASSERT_TRUE(window->isSending());
    window->close();
    EXPECT_FALSE(window->isSending());
    EXPECT_FALSE(window->serialPort().isOpen());
    const QByteArray atClose = pic.received();
    QTest::qWait(200);
    pic.stopWhenQuiet();
    EXPECT_EQ(pic.received(), atClose); // nothing went out after the window closed
    EXPECT_LT(atClose.size(), ws().sendText.size());
}

TEST_F(SendWindowTest, ATypedKeyOnAHeldLineNeitherFreezesNorGoesOutLater)
{
    shortenTheStallLimit();
    openPort();
    VirtualPic pic(pty.masterFd());
    pic.start();
    pty.holdOutput(true);
    auto *box = find<TextBox>("Text2");
    box->setFocus();
    const auto typedAt = Clock::now();
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_LT(msSince(typedAt), 100.0);
    EXPECT_TRUE(waitFor([&] { return !host.messages.isEmpty(); }, 8000));
    EXPECT_EQ(host.messageTexts(), QStringList({lineStoppedText(kTestStall)}));
    pty.holdOutput(false);
    QTest::qWait(200);
    QTest::keyClick(box, Qt::Key_B);
    QTest::qWait(50);
    pic.stopWhenQuiet();
    EXPECT_EQ(pic.received(), QByteArray("b"));
}

TEST_F(SendWindowTest, TheDisplayCommandOnAHeldLineFailsAndNothingGoesOutLater)
{
    shortenTheStallLimit();
    openPort();
    click("Check2");
    VirtualPic pic(pty.masterFd());
    pic.start();
    pty.holdOutput(true);
    click("eepdisp");
    ASSERT_TRUE(waitUntilIdle(8000));
    EXPECT_EQ(host.messageTexts(), QStringList({lineStoppedText(kTestStall)}));
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
    EXPECT_TRUE(find("Command16")->isEnabled());
    pty.holdOutput(false);
    QTest::qWait(200);
    pic.stopWhenQuiet();
    EXPECT_TRUE(pic.received().isEmpty());
}

TEST_F(SendWindowTest, TheWindowAnswersWhileASlowLineEmptiesItsHardwareBuffer)
{
    // A UART at 1200 baud: when the driver's queue is empty, its FIFO still holds up to
    // 16 characters, 133 ms of line time, which tcdrain() waits for. That wait is the
    // sender's worker's, not the window's.
    host.hardwareBuffer = 16;
    window.reset(); // the port is made with the window
    window = std::make_unique<MainWindow>(host);
    window->show();
    find<QListWidget>("List1")->setCurrentRow(4); // 1200,n,8,1
    chooseSize(2);                                // 128 x 32
    find<QListWidget>("List2")->setCurrentRow(6); // a PIC buffer of 128: few chunks
    prepareBlankSend(QStringLiteral("20"));
    VirtualPic pic(pty.masterFd());
    pic.start();
    host.portLog->events.clear();
    click("Command16");
    const double longest = longestStallWhile([&] { return window->isSending(); }, 20000);
    EXPECT_LT(longest, 100.0) << "the window did not answer for " << longest << " ms";
    EXPECT_FALSE(window->isSending());
    pic.stopWhenQuiet();
    EXPECT_EQ(pic.received(), (ws().sendText + u' ').toLatin1());
    // Each pause still came the whole delay after the modelled buffer had emptied.
    const std::vector<double> pauses = host.portLog->pausesBefore(u']');
    EXPECT_EQ(pauses.size(), std::size_t(ws().sendText.count(u']')));
    for (double p : pauses)
        EXPECT_GE(p, 20.0);
}
