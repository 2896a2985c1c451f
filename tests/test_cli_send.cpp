// tavrel-convert --send against the virtual PIC on a pseudo-terminal: every byte, the
// closing space and the pauses; the EEPROM display command; a clean stop on Ctrl+C.
// These measure pauses on the line, so they run alone.
#include "bmpbuilder.h"
#include "clirun.h"
#include "link/handshake.h"
#include "link/picpace.h"
#include "link/picprotocol.h"
#include "ptypair.h"
#include "qtprint.h"
#include "virtualpic.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <thread>

namespace {

using namespace std::chrono_literals;

QString patternBmp(const QString &dir, int w, int h)
{
    BmpBuilder b;
    b.width = w;
    b.height = h;
    b.bit = [](int x, int y) { return ((x * 5 + y * 3) % 7) < 3; };
    return writeTestFile(dir, QStringLiteral("p.bmp"), b.build());
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class CliSendTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(pty.ok()); }

    // The program's prepared PIC text for these options (the window's, by test_cli); the
    // line's own options have no effect on it and are left out.
    QString picText(const QStringList &options)
    {
        QStringList textOptions = options;
        for (const char *lineOption : {"--xmit-delay", "--baud"}) {
            const qsizetype at = textOptions.indexOf(QLatin1String(lineOption));
            if (at >= 0)
                textOptions.remove(at, 2);
        }
        const CliRun r = runCli(textOptions + QStringList{"--pic", picture});
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        return r.text();
    }

    // A verbose send of a 128 x 32 picture whose PIC answers `answer` once the send is on
    // the line (the port is open); `pacing` options keep the send going while a long
    // answer arrives.
    CliRun verboseSendAnswered(const QByteArray &answer, const QStringList &pacing = {})
    {
        picture = patternBmp(dir.path(), 128, 32);
        VirtualPic pic(pty.masterFd());
        pic.start();
        QProcess process;
        QElapsedTimer since;
        since.start();
        startCli(process, QStringList{"-s", "128x32"} + pacing +
                              QStringList{"--send", pty.slavePath(), "--verbose", picture});
        EXPECT_TRUE(waitUntil([&] { return !pic.bytes().empty(); }, 20s));
        std::atomic<bool> stop{false};
        std::thread far([&] { pty.writeMaster(answer, stop); });
        const CliRun r = finishCli(process, since);
        stop = true;
        far.join();
        pic.stopWhenQuiet();
        return r;
    }

    QTemporaryDir dir;
    PtyPair pty;
    QString picture;
};

struct SendCase
{
    const char *name;
    QStringList options;
    int chunks;
    double delayMs;
    bool paceWarned = false; // the delay is too short for the PIC: a warning, then the send
};

class PacedSendTest : public CliSendTest, public ::testing::WithParamInterface<SendCase>
{
};

TEST_P(PacedSendTest, EveryCharacterTheClosingSpaceAndAPauseBeforeEveryWaitText)
{
    const SendCase &c = GetParam();
    picture = patternBmp(dir.path(), 128, 32);
    const QString expected = picText(c.options);
    ASSERT_FALSE(expected.isEmpty());

    VirtualPic pic(pty.masterFd());
    pic.start();
    const CliRun r = runCli(c.options + QStringList{"--send", pty.slavePath(), picture});
    pic.stopWhenQuiet();
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    // No progress line (not a terminal); a warning when the pace is too quick for the PIC.
    const QString warned = QStringLiteral("tavrel-convert: warning: ") +
                           piclink::kTransmitDelayWarning + QStringLiteral("\n");
    EXPECT_EQ(r.err, c.paceWarned ? warned : QString()) << r.err.toStdString();

    EXPECT_EQ(pic.received(), (expected + u' ').toLatin1());
    const VirtualPic::Reception rec = pic.parse(u']');
    EXPECT_EQ(rec.header, expected.left(rec.header.size()));
    EXPECT_TRUE(rec.closingSpace);
    ASSERT_EQ(rec.chunks.size(), c.chunks);
    for (const QString &chunk : rec.chunks)
        EXPECT_EQ(chunk.size(), 128 * 32 / 4 / c.chunks);
    // On the sender's side every pause took the whole delay, so the send took at least
    // their sum. On the wire side the kernel hands a pseudo-terminal's bytes on late under
    // load, which shortens what the reader measures; a chunk still held in the program
    // would arrive with its wait character and no gap at all.
    EXPECT_GE(r.tookMs, c.delayMs * c.chunks);
    ASSERT_EQ(rec.gapsMs.size(), std::size_t(c.chunks));
    EXPECT_GE(median(rec.gapsMs), 0.6 * c.delayMs);
}

const SendCase kSendCases[] = {
    {"vertical_default_delay", {"-s", "128x32", "-m", "vertical"}, 32, 20},
    {"horizontal_xmit_delay", {"-s", "128x32", "--xmit-delay", "30.9"}, 32, 30},
    // EEPROM load: the delay is 200 ms unless given.
    {"eeprom_load", {"-s", "128x32", "--eeprom", "1000", "--buffer", "128"}, 8, 200},
    // Shorter than the PIC's 10 ms and the time it needs for a chunk.
    {"quicker_than_the_pic", {"-s", "128x32", "--xmit-delay", "10"}, 32, 10, true},
};

INSTANTIATE_TEST_SUITE_P(Table, PacedSendTest, ::testing::ValuesIn(kSendCases),
                         [](const ::testing::TestParamInfo<SendCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(CliSendTest, EepromHeaderNamesTheAddress)
{
    picture = patternBmp(dir.path(), 128, 32);
    const QString text = picText({"-s", "128x32", "--eeprom", "1000", "--buffer", "128"});
    EXPECT_TRUE(text.startsWith(QLatin1String("*18003E80A]"))) << text.left(20).toStdString();
}

TEST_F(CliSendTest, DisplayCommandAlone)
{
    VirtualPic pic(pty.masterFd());
    pic.start();
    const CliRun r = runCli(
        {"-s", "128x64", "-m", "vertical", "--display-eeprom", "1000", "--send", pty.slavePath()});
    pic.stopWhenQuiet();
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const common::Result<QString> command = piclink::displayCommand(false, 128, 64, "1000");
    ASSERT_TRUE(command.ok());
    EXPECT_EQ(pic.received(), (command.value() + u' ').toLatin1());
    EXPECT_EQ(pic.received(), QByteArray("*58003e808 "));
}

// A link to the line named by bytes that are not UTF-8 (the serial port opens names as
// UTF-8): the device it leads to gets the text; a name that leads nowhere says so.
TEST_F(CliSendTest, ALineNamedByBytesThatAreNotUtf8)
{
    picture = patternBmp(dir.path(), 128, 32);
    const QString expected = picText({"-s", "128x32"});
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::symlink(QFile::encodeName(pty.slavePath()).constData(),
                        (folder + "/line\xe9").constData()),
              0);
    VirtualPic pic(pty.masterFd());
    pic.start();
    const CliRun r = runCliWithBytes(folder, {"-s", "128x32", "--send", "./line\xe9", "p.bmp"});
    pic.stopWhenQuiet();
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(pic.received(), (expected + u' ').toLatin1());

    const CliRun gone = runCliWithBytes(folder, {"-s", "128x32", "--send", "gone\xe9/x", "p.bmp"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.indexOf(QLatin1String("/gone\\xE9/x: cannot open the port: No such file")),
              -1)
        << gone.describe();
}
TEST_F(CliSendTest, VerboseShowsWhatThePicAnswered)
{
    const CliRun r = verboseSendAnswered("ready\r\nbusy");
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const QStringList lines = r.errLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("PIC: ready"))) << r.err.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("PIC: busy"))) << r.err.toStdString();
}

// A far end that sends one endless line: what is kept and shown of it is bounded, the
// rest counted, and the next line is shown whole. Before, the whole line was kept.
TEST_F(CliSendTest, VerboseKeepsABoundedPartOfAnEndlessLine)
{
    constexpr qsizetype kLine = 1024 * 1024;
    const CliRun r =
        verboseSendAnswered(QByteArray(kLine, 'x') + "\r\nready\r\n", {"--xmit-delay", "200"});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const QStringList lines = r.errLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("PIC: ") + QString(4096, u'x') +
                               QStringLiteral(" ... (%1 more characters)").arg(kLine - 4096)))
        << r.err.left(200).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("PIC: ready"))) << r.err.right(200).toStdString();
    EXPECT_LT(r.err.size(), 64 * 1024);
}

TEST_F(CliSendTest, HandshakeEndsEachPauseAtThePicsXonAndSaysWhenItFellBack)
{
    picture = patternBmp(dir.path(), 128, 32);
    const QStringList options{"-s", "128x32", "--xmit-delay", "200"};
    const QString expected = picText(options);
    const int pauses = int(expected.count(u']')) + 1; // and the closing space

    VirtualPic pic(pty.masterFd());
    pic.answerXon(3ms, expected.toLatin1(), ']');
    pic.start();
    const CliRun quick = runCli(
        options + QStringList{"--handshake", "--verbose", "--send", pty.slavePath(), picture});
    pic.stopWhenQuiet();
    ASSERT_EQ(quick.exitCode, 0) << quick.describe();
    EXPECT_EQ(pic.received(), (expected + u' ').toLatin1());
    EXPECT_EQ(pic.xonTimes().size(), std::size_t(pauses));
    // Far from the 200 ms a pause the timed send takes (half of it bounds the whole run,
    // the program's start and its decoder's included, on a loaded machine); the XONs are
    // not the PIC's words.
    EXPECT_LT(quick.tookMs, 100.0 * pauses) << quick.describe();
    EXPECT_FALSE(quick.err.contains(QLatin1String("XON"))) << quick.err.toStdString();
    EXPECT_FALSE(quick.err.contains(QLatin1String("PIC:"))) << quick.err.toStdString();

    VirtualPic silent(pty.masterFd());
    silent.start();
    const CliRun slow = runCli(QStringList{"-s", "128x32", "--xmit-delay", "10", "--handshake",
                                           "--send", pty.slavePath(), picture});
    silent.stopWhenQuiet();
    ASSERT_EQ(slow.exitCode, 0) << slow.describe(); // slower, not wrong
    EXPECT_EQ(silent.received(), (expected + u' ').toLatin1());
    EXPECT_GE(slow.tookMs, 10.0 * pauses);
    EXPECT_TRUE(
        slow.errLines().contains(QStringLiteral("tavrel-convert: %1: ").arg(pty.slavePath()) +
                                 piclink::fallbackText({0, pauses})))
        << slow.err.toStdString();
}

TEST_F(CliSendTest, ATerminalSeesTheProgress)
{
    picture = patternBmp(dir.path(), 128, 32);
    PtyPair terminal; // standard error is a terminal here
    ASSERT_TRUE(terminal.ok());
    VirtualPic pic(pty.masterFd());
    pic.start();
    QProcess process;
    process.setStandardErrorFile(terminal.slavePath());
    QElapsedTimer since;
    since.start();
    startCli(process, {"-s", "128x32", "--send", pty.slavePath(), picture});
    const CliRun r = finishCli(process, since);
    pic.stopWhenQuiet();
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const QString shown = QString::fromLatin1(PtyPair::bytesOf(terminal.readMaster(200ms, 5000ms)));
    const qsizetype total = pic.received().size();
    EXPECT_TRUE(shown.contains(QStringLiteral("\rsent %1 of %1 characters, 0.0 s left").arg(total)))
        << shown.toStdString();
    EXPECT_GE(shown.count(QLatin1String("characters, ")), 2) << shown.toStdString();
}

TEST_F(CliSendTest, WithTheHandshakeTheTimeLeftFollowsThePace)
{
    picture = patternBmp(dir.path(), 128, 32);
    const QStringList options{"-s", "128x32", "--xmit-delay", "200"};
    const QString expected = picText(options);
    PtyPair terminal;
    ASSERT_TRUE(terminal.ok());
    VirtualPic pic(pty.masterFd());
    pic.answerXon(3ms, expected.toLatin1(), ']');
    pic.start();
    QProcess process;
    process.setStandardErrorFile(terminal.slavePath());
    QElapsedTimer since;
    since.start();
    startCli(process, options + QStringList{"--handshake", "--send", pty.slavePath(), picture});
    const CliRun r = finishCli(process, since);
    pic.stopWhenQuiet();
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    const QString shown = QString::fromLatin1(PtyPair::bytesOf(terminal.readMaster(200ms, 5000ms)));
    // By the transmit delay the 33 pauses would take 6.6 s; the PIC answers in 3 ms.
    const QRegularExpression left(QStringLiteral("characters, ([0-9.]+) s left"));
    int estimates = 0;
    for (auto m = left.globalMatch(shown); m.hasNext(); ++estimates)
        EXPECT_LT(m.next().captured(1).toDouble(), 3.0) << shown.toStdString();
    EXPECT_GE(estimates, 1) << shown.toStdString();
}

struct StopCase
{
    const char *name;
    int signal;
    int exitCode; // 128 + the signal
};

class StopSignalTest : public CliSendTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(StopSignalTest, StopsAfterTheChunkOnItsWayAndClosesThePort)
{
    picture = patternBmp(dir.path(), 240, 64);
    const QStringList options = {"--xmit-delay", "50"};
    const QString expected = picText(options); // 120 chunks: six seconds of pauses
    VirtualPic pic(pty.masterFd());
    pic.start();
    QProcess process;
    QElapsedTimer since;
    since.start();
    startCli(process, options + QStringList{"--send", pty.slavePath(), picture});
    ASSERT_TRUE(waitUntil([&] { return pic.bytes().size() > 10 * 33; }, 20s));
    ::kill(pid_t(process.processId()), GetParam().signal);
    QElapsedTimer afterSignal;
    afterSignal.start();
    const CliRun r = finishCli(process, since);
    const double stopMs = double(afterSignal.elapsed());
    pic.stopWhenQuiet();

    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.describe();
    EXPECT_LT(stopMs, 3000); // one pause and one chunk, and the exit; not the 6 s left
    EXPECT_TRUE(r.err.contains(QLatin1String("stopped"))) << r.err.toStdString();
    const QByteArray received = pic.received();
    EXPECT_TRUE(expected.toLatin1().startsWith(received)) << "more or other than the text";
    const VirtualPic::Reception rec = pic.parse(u']');
    EXPECT_FALSE(rec.closingSpace);
    EXPECT_LT(rec.chunks.size(), 120);
    EXPECT_GE(rec.chunks.size(), 10);
    for (const QString &chunk : rec.chunks)
        EXPECT_EQ(chunk.size(), 32) << "a chunk cut short";
    // The port is closed: the line is free for another send at once.
    VirtualPic again(pty.masterFd());
    again.start();
    const CliRun next = runCli({"--display-eeprom", "0", "--send", pty.slavePath()});
    again.stopWhenQuiet();
    EXPECT_EQ(next.exitCode, 0) << next.describe();
    EXPECT_EQ(again.received(), QByteArray("*51e000040 "));
}

const StopCase kStopCases[] = {
    {"ctrl_c", SIGINT, 130},
    {"sigterm", SIGTERM, 143},
};

INSTANTIATE_TEST_SUITE_P(Table, StopSignalTest, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(CliSendTest, APortInUseByAnotherProgramIsSaidSo)
{
    picture = patternBmp(dir.path(), 240, 64);
    VirtualPic pic(pty.masterFd());
    pic.start();
    QProcess first;
    QElapsedTimer since;
    since.start();
    startCli(first, {"--xmit-delay", "50", "--send", pty.slavePath(), picture});
    ASSERT_TRUE(waitUntil([&] { return !pic.bytes().empty(); }, 20s)); // the port is open
    const CliRun second = runCli({"--send", pty.slavePath(), picture});
    ::kill(pid_t(first.processId()), SIGINT);
    finishCli(first, since);
    pic.stopWhenQuiet();
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.errLines(),
              QStringList(QStringLiteral("tavrel-convert: %1: cannot open the port: the device is "
                                         "in use by another program")
                              .arg(pty.slavePath())));
}

} // namespace
