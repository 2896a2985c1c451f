/*
 * Drives a QtSerialPort against a pseudo-terminal, whose master side plays the device at the far
 * end of the line. The fixture maps port number 1 to the slave path, and a test usually sets the
 * line settings and the port number, opens, then sends text from one side and checks it on the
 * other. Input is collected while the Qt event loop turns, so the tests run that loop themselves
 * before they look at what was read. Where a test calls closeSlave(), it does so after open(),
 * when the port already has the device.
 */
#include "link/qtserialport.h"
#include "ptypair.h"
#include "qtprint.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace piclink;
using common::Result;
using common::Status;

namespace {
// Lets the port's notifiers run until the port has read something or time runs out.
QString readFor(SerialPort &port, int ms)
{
    QString all;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        // AllEvents without waiting returns at once when nothing is pending, so the loop spins
        // until the clock ends it. It uses the whole of `ms` even after text has come: pieces that
        // arrive apart are joined, and text delivered twice would show.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QString got;
        EXPECT_TRUE(port.readInput(got).ok());
        all += got;
    }
    return all;
}

// The lambda given to the port captures the fixture and reads `pty` whenever a device name is
// looked up, so `pty` must outlive `port`. Members are destroyed in reverse order of declaration,
// which makes the order of the two fields below matter.
class SerialPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() skips the test body, so no test runs on a pair that could not
        // be made.
        ASSERT_TRUE(pty.ok());
        port = std::make_unique<QtSerialPort>([this](int n) {
            return n == 1 ? pty.slavePath() : QStringLiteral("/dev/tavrel-no-such-port");
        });
    }
    PtyPair pty;
    std::unique_ptr<QtSerialPort> port;
};
} // namespace

TEST_F(SerialPortTest, OpensByDeviceAndWritesInOrder)
{
    ASSERT_TRUE(port->setSettings(QStringLiteral("19200,n,8,1")).ok());
    EXPECT_EQ(port->getSettings(), QStringLiteral("19200,n,8,1"));
    port->setPort(1);
    ASSERT_TRUE(port->open().ok());
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(port->getPort(), 1);
    pty.closeSlave();
    QString payload;
    for (int i = 0; i < 600; ++i)
        payload += QChar(u'a' + i % 26);
    // Carriage return and line feed must come out as they went in, without terminal translation:
    // 600 letters and these 4 characters make 604 bytes at the master.
    payload += QStringLiteral("\r\n]*");
    ASSERT_TRUE(port->write(payload).ok());
    // The pseudo-terminal takes everything at once: nothing is left pending.
    const Result<qint64> pending = port->pendingOutput();
    ASSERT_TRUE(pending.ok());
    EXPECT_EQ(pending.value(), 0);
    EXPECT_FALSE(port->lineDrain()) << "a pseudo-terminal has no buffer of its own to drain";
    const auto bytes = pty.readMaster(std::chrono::milliseconds(100), std::chrono::seconds(3));
    EXPECT_EQ(PtyPair::bytesOf(bytes), payload.toLatin1());
    EXPECT_TRUE(port->close().ok());
    EXPECT_FALSE(port->isOpen());
}

TEST_F(SerialPortTest, ALineAnotherProgramLockedIsInUseUntilItLetsGo)
{
    ASSERT_TRUE(port->setSettings(QStringLiteral("19200,n,8,1")).ok());
    port->setPort(1);
    // Another program holds the line with flock(), as terminal programs do.
    const int other = ::open(QFile::encodeName(pty.slavePath()).constData(),
                             O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // flock() locks belong to the open file description, not to the process, so a second open()
    // here conflicts with the port's just as another program's would.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const Status refused = port->open();
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), QStringLiteral("the device is in use by another program"));
    EXPECT_FALSE(port->isOpen());
    ::close(other);
    // Let go, the line opens; while this program has it, the other cannot lock it.
    ASSERT_TRUE(port->open().ok());
    const int again = ::open(QFile::encodeName(pty.slavePath()).constData(),
                             O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // The lock is advisory: opening the device still works while the port has it, and just the
    // attempt to lock is turned down.
    ASSERT_GE(again, 0);
    EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);
    ::close(again);
    EXPECT_TRUE(port->close().ok());
}

TEST_F(SerialPortTest, ReadInputGivesWhatArrivedOnce)
{
    ASSERT_TRUE(port->setSettings(QStringLiteral("9600,n,8,1")).ok());
    port->setPort(1);
    ASSERT_TRUE(port->open().ok());
    pty.closeSlave();
    pty.writeMaster("OK\rready");
    EXPECT_EQ(readFor(*port, 300), QStringLiteral("OK\rready"));
    // readInput() hands its text over and forgets it, so a further read finds nothing.
    EXPECT_EQ(readFor(*port, 100), QString()); // nothing twice
}

TEST_F(SerialPortTest, AListenerHearsEachArrivalOnceAndTheReadStillGetsAll)
{
    port->setPort(1);
    ASSERT_TRUE(port->setSettings(QStringLiteral("19200,n,8,1")).ok());
    ASSERT_TRUE(port->open().ok());
    pty.closeSlave();
    pty.writeMaster("before");
    QTest::qWait(200); // it arrives, and waits to be read
    QString heard;
    port->setInputListener([&](const QString &arrived) { heard += arrived; });
    pty.writeMaster("\x11one");
    // Four characters are due: the XON (0x11), which must arrive as data and not be swallowed as
    // flow control, and "one". The escape ends after 11 because 'o' is no hex digit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 4; }, 2000));
    QString got;
    ASSERT_TRUE(port->readInput(got).ok());
    EXPECT_EQ(got, QStringLiteral("before\x11one")); // the listener took nothing away
    pty.writeMaster("two");
    // 4 + 3 = 7 characters heard by now. "two" is left unread here, which is why the last read
    // gives "twothree".
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 7; }, 2000));
    EXPECT_EQ(heard, QStringLiteral("\x11onetwo")); // what came before it was set is not its
    // An empty function takes the listener away; "three" then reaches the read but not `heard`.
    port->setInputListener({});
    pty.writeMaster("three");
    EXPECT_EQ(readFor(*port, 200), QStringLiteral("twothree"));
    EXPECT_EQ(heard, QStringLiteral("\x11onetwo"));
}

TEST_F(SerialPortTest, SettingsApplyToAnOpenPortAndBadOnesAreRefused)
{
    ASSERT_TRUE(port->setSettings(QStringLiteral("19200,n,8,1")).ok());
    port->setPort(1);
    ASSERT_TRUE(port->open().ok());
    EXPECT_TRUE(port->setSettings(QStringLiteral("1200,n,8,1")).ok());
    EXPECT_EQ(port->getSettings(), QStringLiteral("1200,n,8,1"));
    const Status bad = port->setSettings(QStringLiteral("fast,n,8,1"));
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(port->getSettings(), QStringLiteral("1200,n,8,1")); // the last good one stays
}

TEST_F(SerialPortTest, OpeningAMissingDeviceFailsWithAMessage)
{
    ASSERT_TRUE(port->setSettings(QStringLiteral("19200,n,8,1")).ok());
    // Any number but 1 maps to a path that does not exist, so open() fails at the device itself.
    port->setPort(2);
    const Status s = port->open();
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(port->isOpen());
    // Here the lookup gives no name at all. No setPort() was called, and the message names Com1,
    // so 1 is the number a new port starts with.
    QtSerialPort unmapped([](int) { return QString(); });
    ASSERT_TRUE(unmapped.setSettings(QStringLiteral("19200,n,8,1")).ok());
    EXPECT_TRUE(unmapped.open().error().contains(QLatin1String("Com1")));
}

TEST_F(SerialPortTest, AVanishedDeviceIsReportedByReadAndTheOutputQueue)
{
    ASSERT_TRUE(port->setSettings(QStringLiteral("19200,n,8,1")).ok());
    port->setPort(1);
    ASSERT_TRUE(port->open().ok());
    pty.closeSlave();
    pty.writeMaster("last words");
    // What arrived before the device went is read first; the loss comes after it.
    EXPECT_EQ(readFor(*port, 200), QStringLiteral("last words"));
    pty.closeMaster();
    // Gives the port's notifiers a turn to see the hang-up before the read asks for it.
    QCoreApplication::processEvents();
    QString got;
    EXPECT_FALSE(port->readInput(got).ok());
    EXPECT_FALSE(port->deviceStatus().ok());
    (void)port->write(QStringLiteral("abc"));
    EXPECT_FALSE(port->pendingOutput().ok());
}

TEST_F(SerialPortTest, AHeldLineKeepsOutputPendingUntilDiscarded)
{
    ASSERT_TRUE(port->setSettings(QStringLiteral("19200,n,8,1")).ok());
    port->setPort(1);
    ASSERT_TRUE(port->open().ok());
    pty.holdOutput(true); // the far end stops taking data
    // write() succeeds although the far end takes nothing: the text is queued, and the 9 counted
    // below are the characters of "held back", its space included.
    ASSERT_TRUE(port->write(QStringLiteral("held back")).ok());
    QCoreApplication::processEvents();
    const Result<qint64> held = port->pendingOutput();
    ASSERT_TRUE(held.ok()) << held.error().toStdString();
    EXPECT_EQ(held.value(), 9);
    port->discardOutput();
    EXPECT_EQ(port->pendingOutput().value(), 0);
    // The line is released only after the discard; the other way round, the held text could still
    // reach the master.
    pty.holdOutput(false);
    ASSERT_TRUE(port->write(QStringLiteral("fresh")).ok());
    const auto bytes = pty.readMaster(std::chrono::milliseconds(100), std::chrono::seconds(3));
    EXPECT_EQ(PtyPair::bytesOf(bytes), QByteArray("fresh")); // nothing of the discarded text
}

namespace {
// The drain a real device gets, on a pseudo-terminal.
class DeviceDrainPort : public QtSerialPort
{
public:
    using QtSerialPort::deviceDrain;
    using QtSerialPort::QtSerialPort;
};

// The count includes the descriptor that listing the directory itself opens, so only differences
// between two calls mean anything. QDir::System is needed because terminals, pipes and sockets are
// not regular files.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)
                   .size());
}
} // namespace

// lineDrain() is empty on a pseudo-terminal, so the test calls deviceDrain() directly, through the
// subclass that makes it public.
TEST_F(SerialPortTest, ADrainHoldsAHandleOfItsOwnUntilItGoes)
{
    DeviceDrainPort device([this](int) { return pty.slavePath(); });
    ASSERT_TRUE(device.setSettings(QStringLiteral("1200,n,8,1")).ok());
    ASSERT_TRUE(device.open().ok());
    pty.closeSlave();
    ASSERT_TRUE(device.write(QStringLiteral("*5")).ok());
    const int before = openDescriptors();
    {
        SerialPort::Drain drain = device.deviceDrain();
        ASSERT_TRUE(drain);
        // Traced with 10 descriptors before: 11 with the drain made, 10 once the port closes, 9
        // after the drain has gone too.
        EXPECT_EQ(openDescriptors(), before + 1);
        ASSERT_TRUE(device.close().ok()); // the port may close while the drain still waits
        Status result;
        // Joined at once, so `result`, captured by reference, is set before it is read.
        std::thread([&] { result = drain(); }).join(); // and it runs on another thread
        EXPECT_TRUE(result.ok()) << result.error().toStdString();
    }
    EXPECT_LT(openDescriptors(), before) << "the drain's handle, or the port's, stayed open";
    // Even for a closed port the returned function can be called; the failure comes from running
    // it, not from an empty function.
    EXPECT_FALSE(device.deviceDrain()().ok()); // a closed port has nothing to drain
}
