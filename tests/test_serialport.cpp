#include "ptypair.h"
#include "qtprint.h"
#include "qtserialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace piclink;

namespace {
// Lets the port's notifiers run until the port has read something or time runs out.
QString readFor(SerialPort &port, int ms)
{
    QString all;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QString got;
        EXPECT_TRUE(port.readInput(got).isEmpty());
        all += got;
    }
    return all;
}

class SerialPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
    ASSERT_TRUE(port->setSettings(QStringLiteral("19200,n,8,1")).isEmpty());
    EXPECT_EQ(port->getSettings(), QStringLiteral("19200,n,8,1"));
    port->setPort(1);
    ASSERT_EQ(port->open(), QString());
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(port->getPort(), 1);
    pty.closeSlave();
    QString payload;
    for (int i = 0; i < 600; ++i)
        payload += QChar(u'a' + i % 26);
    payload += QStringLiteral("\r\n]*");
    ASSERT_TRUE(port->write(payload).isEmpty());
    ASSERT_TRUE(port->drain().isEmpty());
    const auto bytes = pty.readMaster(std::chrono::milliseconds(100), std::chrono::seconds(3));
    EXPECT_EQ(PtyPair::bytesOf(bytes), payload.toLatin1());
    EXPECT_TRUE(port->close().isEmpty());
    EXPECT_FALSE(port->isOpen());
}

TEST_F(SerialPortTest, ReadInputGivesWhatArrivedOnce)
{
    port->setSettings(QStringLiteral("9600,n,8,1"));
    port->setPort(1);
    ASSERT_EQ(port->open(), QString());
    pty.closeSlave();
    pty.writeMaster("OK\rready");
    EXPECT_EQ(readFor(*port, 300), QStringLiteral("OK\rready"));
    EXPECT_EQ(readFor(*port, 100), QString()); // nothing twice
}

TEST_F(SerialPortTest, SettingsApplyToAnOpenPortAndBadOnesAreRefused)
{
    port->setSettings(QStringLiteral("19200,n,8,1"));
    port->setPort(1);
    ASSERT_EQ(port->open(), QString());
    EXPECT_TRUE(port->setSettings(QStringLiteral("1200,n,8,1")).isEmpty());
    EXPECT_EQ(port->getSettings(), QStringLiteral("1200,n,8,1"));
    const Status bad = port->setSettings(QStringLiteral("fast,n,8,1"));
    EXPECT_FALSE(bad.isEmpty());
    EXPECT_EQ(port->getSettings(), QStringLiteral("1200,n,8,1")); // the last good one stays
}

TEST_F(SerialPortTest, OpeningAMissingDeviceFailsWithAMessage)
{
    port->setSettings(QStringLiteral("19200,n,8,1"));
    port->setPort(2);
    const Status s = port->open();
    EXPECT_FALSE(s.isEmpty());
    EXPECT_FALSE(port->isOpen());
    QtSerialPort unmapped([](int) { return QString(); });
    unmapped.setSettings(QStringLiteral("19200,n,8,1"));
    EXPECT_TRUE(unmapped.open().contains(QLatin1String("Com1")));
}

TEST_F(SerialPortTest, AVanishedDeviceIsReportedByReadAndDrain)
{
    port->setSettings(QStringLiteral("19200,n,8,1"));
    port->setPort(1);
    ASSERT_EQ(port->open(), QString());
    pty.closeSlave();
    pty.closeMaster();
    QCoreApplication::processEvents();
    QString got;
    EXPECT_FALSE(port->readInput(got).isEmpty());
    port->write(QStringLiteral("abc"));
    EXPECT_FALSE(port->drain().isEmpty());
}
