// The reference firmware on a simulated PIC18F4620 (tavrel-picsim: gpasm and gpsim),
// fed what the program's sender wrote on a pseudo-terminal, with the pauses it made.
// The LCD's picture, read back from the simulated bus by a model of its controller,
// must be the picture that was sent; streams that break the rules must be refused.
#include "bmpbuilder.h"
#include "clirun.h"
#include "link/picprotocol.h"
#include "qtprint.h"
#include "sendcapture.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// A picture that no shift, swap or mirror of rows, columns, pages or chips leaves alone.
bool sourceDark(int x, int y)
{
    const bool stripes = (x * 7 + y * 3) % 11 < 4;
    const bool blocks = (x / 16 + y / 8) % 3 == 0;
    return stripes != blocks || x == 0 || y == 0;
}

enum class Change
{
    None,
    DropLast,     // the last character of the text missing
    DigitNotHex,  // one digit made into a letter that is no hex digit
    DigitChanged, // one digit made into another hex digit
    Stops,        // the line goes quiet inside a chunk, without the closing space
};

enum class Expect
{
    Picture,   // the firmware says OK and the LCD shows the source
    Overrun,   // the PIC was still busy when the next chunk came
    EndsEarly, // the closing space came where a digit belonged
    NotHex,    // the firmware names the character
    OneNibble, // OK, and the LCD shows the source but for the four pixels of that digit
    Framing,   // the firmware listens at another speed
    Silence,   // the firmware gives up on a command that stopped
};

struct SimCase
{
    const char *name;
    int width;
    int height;
    bool vertical;
    int buffer;
    int picDelay;
    int xmitDelay;
    int clockMhz = 4;
    int baud = 19200;
    int eeprom = -1; // load into the EEPROM at this address, then send the display command
    Change change = Change::None;
    Expect expect = Expect::Picture;
    int picBaud = 0;        // the firmware's speed, when it is not the line's
    bool csLow = false;     // a KS0108 with active-low chip selects
    bool writeOnly = false; // the LCD wired for writing only: fixed waits, no status reads
    bool sed1330 = false;   // an SED1330 in the place of the T6963C
};

void PrintTo(const SimCase &c, std::ostream *os)
{
    *os << c.name;
}

struct Simulation
{
    int exitCode = -1;
    QString out;
    QStringList answers; // the firmware's lines
    QImage picture;
};

QString picsimProgram()
{
    return QStringLiteral(TAVREL_PICSIM);
}

// Where the digit to change stands: the sixth data character of the third chunk.
qsizetype changedDigit(const QString &text)
{
    qsizetype at = -1;
    for (int i = 0; i < 3; ++i)
        at = text.indexOf(u']', at + 1);
    return at + 6;
}

// tavrel-picsim with these arguments, in `workDir` when one is given; `pbm` is the
// picture it writes.
Simulation runPicsim(const QStringList &args, const QString &pbm, const QString &workDir = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(picsimProgram(), args);
    Simulation s;
    if (!p.waitForFinished(70000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "tavrel-picsim did not end";
        return s;
    }
    s.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = QString::fromUtf8(p.readAll());
    for (const QString &line : s.out.split(u'\n')) {
        if (line.startsWith(QLatin1String("PIC: ")))
            s.answers << line.mid(5);
    }
    s.picture.load(pbm);
    return s;
}

// The program's prepared PIC text of the test picture, from a BMP written into `dir`.
QString testPicText(const QString &dir, int width, int height, bool vertical, int buffer,
                    int picDelay, int eeprom = -1)
{
    BmpBuilder b;
    b.width = width;
    b.height = height;
    b.bit = [](int x, int y) { return !sourceDark(x, y); }; // bit 1 is white
    const QString bmp = writeTestFile(dir, QStringLiteral("source.bmp"), b.build());
    QStringList args = {"-s",          QStringLiteral("%1x%2").arg(width).arg(height),
                        "-m",          vertical ? "vertical" : "horizontal",
                        "--buffer",    QString::number(buffer),
                        "--pic-delay", QString::number(picDelay)};
    if (eeprom >= 0)
        args << "--eeprom" << QString::number(eeprom);
    const CliRun r = runCli(args + QStringList{"--pic", bmp});
    EXPECT_EQ(r.exitCode, 0) << r.describe();
    return r.text();
}

class PicSimTest : public ::testing::TestWithParam<SimCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A failure leaves the picture, the stream and gpsim's script and logs behind.
    void TearDown() override
    {
        if (HasFailure()) {
            dir.setAutoRemove(false);
            std::cerr << "kept in " << dir.path().toStdString() << '\n';
        }
    }

    // The program's prepared PIC text for the case, from a BMP of the source picture.
    QString picText(const SimCase &c)
    {
        return testPicText(dir.path(), c.width, c.height, c.vertical, c.buffer, c.picDelay,
                           c.eeprom);
    }

    Simulation simulate(const SimCase &c, const QByteArray &stream)
    {
        const QString streamPath = dir.filePath(QStringLiteral("stream.txt"));
        const QString pbm = dir.filePath(QStringLiteral("lcd.pbm"));
        QFile f(streamPath);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(stream) == stream.size());
        f.close();
        QStringList args = {"--stream",  streamPath,
                            "-s",        QStringLiteral("%1x%2").arg(c.width).arg(c.height),
                            "-m",        c.vertical ? "vertical" : "horizontal",
                            "--baud",    QString::number(c.baud),
                            "--clock",   QString::number(c.clockMhz),
                            "--timeout", "60", // gpsim stops at a cycle break long before
                            "--keep",    dir.filePath(QStringLiteral("sim"))};
        if (c.picBaud)
            args << "--pic-baud" << QString::number(c.picBaud);
        if (c.csLow)
            args << "--cs-low";
        if (c.writeOnly)
            args << "--write-only";
        if (c.sed1330)
            args << "--sed1330";
        return runPicsim(args << pbm, pbm);
    }

    QTemporaryDir dir;
};

// Where the LCD's picture differs from the one `dark` describes.
QStringList differences(const QImage &lcd, int width, int height,
                        const std::function<bool(int, int)> &dark)
{
    QStringList found;
    if (lcd.width() != width || lcd.height() != height)
        return {QStringLiteral("the LCD picture is %1x%2").arg(lcd.width()).arg(lcd.height())};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool shown = qGray(lcd.pixel(x, y)) < 128;
            if (shown != dark(x, y))
                found << QStringLiteral("(%1,%2)").arg(x).arg(y);
        }
    }
    return found;
}

TEST_P(PicSimTest, TheLcdShowsWhatTheSenderSent)
{
    const SimCase &c = GetParam();
    QString text = picText(c);
    ASSERT_TRUE(text.startsWith(u'*')) << text.left(20).toStdString();
    const int total = c.width * c.height / 8;
    const qsizetype headerLength = text.indexOf(u']');
    const qsizetype digit = changedDigit(text);
    switch (c.change) {
    case Change::None:
        break;
    case Change::DropLast:
        text.chop(1);
        break;
    case Change::DigitNotHex:
        text[digit] = u'g';
        break;
    case Change::Stops:
        text.truncate(digit);
        break;
    case Change::DigitChanged: // every bit of the digit turned over
        text[digit] = QString::number(15 - QString(text[digit]).toInt(nullptr, 16), 16)[0];
        break;
    }

    std::vector<SendText> sends = {{text, QStringLiteral("]"), c.xmitDelay, 0}};
    if (c.change == Change::Stops)
        sends.front().tail.clear();
    if (c.eeprom >= 0) {
        const common::Result<QString> command =
            piclink::displayCommand(!c.vertical, c.width, c.height, QString::number(c.eeprom));
        ASSERT_TRUE(command.ok()) << command.error().toStdString();
        sends.push_back({command.value(), QString(), 0, 300}); // Display, a moment later
    }
    const SendCapture capture = sendOverPty(sends, c.baud);
    ASSERT_TRUE(capture.completed) << capture.error.toStdString();
    // What the far end read is what was written, and the sender paused before every
    // wait character at least the transmit delay after the line had gone quiet.
    EXPECT_EQ(capture.farEnd, capture.written());
    QByteArray expectedLine;
    for (const SendText &t : sends)
        expectedLine += (t.text + t.tail).toLatin1();
    ASSERT_EQ(capture.written(), expectedLine);
    int pauses = 0;
    for (const SentRun &r : capture.runs) {
        if (r.bytes.startsWith(']')) {
            EXPECT_GE(r.pauseMs, c.xmitDelay);
            ++pauses;
        }
    }
    EXPECT_EQ(pauses, text.count(u']'));

    const Simulation s = simulate(c, streamFile(capture.runs));
    ASSERT_NE(s.exitCode, 3) << "the simulation did not run (scripts/deps.sh installs gpsim "
                                "and gputils):\n"
                             << s.out.toStdString();
    const std::string shown = s.out.toStdString();
    const QString lcdOk = QStringLiteral("OK %1 bytes to LCD").arg(total);
    switch (c.expect) {
    case Expect::Picture: {
        EXPECT_EQ(s.exitCode, 0) << shown;
        if (c.eeprom >= 0) {
            const QString address =
                QStringLiteral("%1").arg(c.eeprom, 4, 16, QChar(u'0')).toUpper();
            EXPECT_EQ(
                s.answers,
                QStringList(
                    {QStringLiteral("OK %1 bytes to EEPROM at %2").arg(total).arg(address),
                     QStringLiteral("OK %1 bytes from EEPROM at %2").arg(total).arg(address)}))
                << shown;
        } else {
            EXPECT_EQ(s.answers, QStringList{lcdOk}) << shown;
        }
        const QStringList wrong = differences(s.picture, c.width, c.height, sourceDark);
        EXPECT_TRUE(wrong.isEmpty())
            << wrong.size() << " pixels differ, first " << wrong.mid(0, 8).join(u' ').toStdString();
        break;
    }
    case Expect::OneNibble: {
        EXPECT_EQ(s.exitCode, 0) << shown;
        EXPECT_EQ(s.answers, QStringList{lcdOk}) << shown;
        // The digit's four pixels, from its place among the data characters.
        const qsizetype data = digit - headerLength - 3; // three wait characters before it
        const int byte = int(data / 2);
        const bool high = data % 2 == 0;
        QList<QPoint> flipped;
        for (int i = 0; i < 4; ++i) {
            if (c.vertical) // bit 0 on top of the page: the high digit is the lower rows
                flipped << QPoint(byte % c.width, byte / c.width * 8 + (high ? 4 : 0) + i);
            else // the most significant bit on the left
                flipped << QPoint(byte % (c.width / 8) * 8 + (high ? 0 : 4) + i,
                                  byte / (c.width / 8));
        }
        const QStringList wrong = differences(s.picture, c.width, c.height, [&](int x, int y) {
            const bool changed = flipped.contains(QPoint(x, y));
            // the new digit is the old one with every bit turned over
            return changed != sourceDark(x, y);
        });
        EXPECT_TRUE(wrong.isEmpty()) << wrong.mid(0, 8).join(u' ').toStdString();
        break;
    }
    case Expect::Overrun:
        // The first chunk's last character, then the PIC's delay: the wait character and
        // one more wait in the receiver, the next is lost.
        EXPECT_EQ(s.exitCode, 1) << shown;
        EXPECT_EQ(
            s.answers,
            QStringList{QStringLiteral("ERR overrun at character %1: transmit delay too short")
                            .arg(headerLength + 1 + c.buffer + 3)})
            << shown;
        break;
    case Expect::EndsEarly:
        // The closing space takes the place of the missing digit.
        EXPECT_EQ(s.exitCode, 1) << shown;
        EXPECT_EQ(
            s.answers,
            QStringList{QStringLiteral("ERR picture ends at character %1 after %2 of %3 bytes")
                            .arg(text.size() + 1)
                            .arg(total - 1)
                            .arg(total)})
            << shown;
        break;
    case Expect::NotHex:
        EXPECT_EQ(s.exitCode, 1) << shown;
        EXPECT_EQ(
            s.answers,
            QStringList{QStringLiteral("ERR character %1 'g' is not a hex digit").arg(digit + 1)})
            << shown;
        break;
    case Expect::Silence:
        EXPECT_EQ(s.exitCode, 1) << shown;
        EXPECT_EQ(
            s.answers,
            QStringList{QStringLiteral("ERR nothing came after character %1").arg(text.size())})
            << shown;
        break;
    case Expect::Framing:
        EXPECT_EQ(s.exitCode, 1) << shown;
        EXPECT_EQ(s.answers, QStringList{QStringLiteral("ERR framing error: check the speed")})
            << shown;
        break;
    }
}

const SimCase kCases[] = {
    // Each byte matrix on three LCD sizes: two KS0108 chips, four of them with the last
    // one 48 columns wide, and two by two; the T6963C's rows of 16, 30 and 16 bytes.
    {"horizontal_128x64", 128, 64, false, 32, 10, 15},
    {"vertical_128x64", 128, 64, true, 32, 10, 15},
    {"horizontal_240x64", 240, 64, false, 32, 10, 15},
    {"vertical_240x64", 240, 64, true, 32, 10, 15},
    {"horizontal_128x128", 128, 128, false, 32, 10, 15},
    {"vertical_128x128", 128, 128, true, 32, 10, 15},
    // The smallest and the largest buffer; 20 MHz; 9600 baud.
    {"buffer2", 128, 32, false, 2, 5, 8},
    {"buffer128_256x128_20mhz", 256, 128, false, 128, 10, 15, 20},
    {"buffer128_vertical_256x64_9600", 256, 64, true, 128, 10, 20, 4, 9600},
    // Chunks that cross KS0108 chips and pages (240 columns a page: every page but the
    // first starts inside a chunk), at both clocks; a KS0108 with active-low chip
    // selects; boards wired write-only, with the fixed waits.
    {"vertical_240x64_buffer64", 240, 64, true, 64, 10, 15},
    {"vertical_240x64_buffer64_20mhz", 240, 64, true, 64, 10, 15, 20},
    {"vertical_240x64_buffer128", 240, 64, true, 128, 10, 15},
    {"vertical_240x64_buffer128_20mhz", 240, 64, true, 128, 10, 15, 20},
    {"vertical_128x64_chip_selects_low", 128, 64, true, 32, 10, 15, 4, 19200, -1, Change::None,
     Expect::Picture, 0, true},
    {"write_only_vertical_128x64_20mhz", 128, 64, true, 32, 10, 15, 20, 19200, -1, Change::None,
     Expect::Picture, 0, false, true},
    {"write_only_horizontal_240x64_20mhz", 240, 64, false, 32, 10, 15, 20, 19200, -1, Change::None,
     Expect::Picture, 0, false, true},
    // An SED1330 in the place of the T6963C, on the largest and the smallest LCD.
    {"sed1330_256x128_20mhz", 256, 128, false, 128, 10, 15, 20, 19200, -1, Change::None,
     Expect::Picture, 0, false, false, true},
    {"sed1330_128x32", 128, 32, false, 32, 10, 15, 4, 19200, -1, Change::None, Expect::Picture, 0,
     false, false, true},
    // Into the EEPROM, then the display command shows it: at 1000 every chunk of 64
    // bytes spans two EEPROM pages.
    {"eeprom_vertical_128x64_at_1000", 128, 64, true, 128, 10, 40, 4, 19200, 1000},
    {"eeprom_horizontal_240x64_at_0", 240, 64, false, 128, 10, 30, 4, 19200, 0},
    // Streams that must fail.
    {"pic_delay_longer_than_transmit_delay", 128, 32, false, 32, 50, 20, 4, 19200, -1, Change::None,
     Expect::Overrun},
    {"last_character_missing", 128, 32, false, 32, 10, 15, 4, 19200, -1, Change::DropLast,
     Expect::EndsEarly},
    {"digit_not_hex", 128, 32, true, 32, 10, 15, 4, 19200, -1, Change::DigitNotHex, Expect::NotHex},
    {"digit_changed", 128, 64, true, 32, 10, 15, 4, 19200, -1, Change::DigitChanged,
     Expect::OneNibble},
    {"stream_stops", 128, 32, false, 32, 10, 15, 4, 19200, -1, Change::Stops, Expect::Silence},
    {"speed_mismatch", 128, 32, false, 128, 10, 15, 4, 19200, -1, Change::None, Expect::Framing,
     9600},
};

INSTANTIATE_TEST_SUITE_P(Table, PicSimTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SimCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST(PicSim, AnLcdSizeOfNoneOfTheSizesIsAUsageError)
{
    QProcess p;
    p.start(picsimProgram(), {"--size", "100x10", "a", "b"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("--size")) << "the option is named";
}

} // namespace

// Each rule the simulation holds the firmware to, broken in a copy of the firmware: the
// simulation must fail it. The case names the text of the firmware it replaces, so that
// a firmware that no longer has it fails the test instead of passing it unbroken.
struct BrokenRule
{
    const char *name;
    const char *original;
    const char *broken;
    int width;
    int height;
    bool vertical;
    int buffer;
    int clockMhz;
    int eeprom;          // an EEPROM load at this address, or -1
    const char *failure; // what tavrel-picsim says
    bool writeOnly = false;
    bool sed1330 = false;
};

void PrintTo(const BrokenRule &r, std::ostream *os)
{
    *os << r.name;
}

class BrokenFirmwareTest : public ::testing::TestWithParam<BrokenRule>
{
};

TEST_P(BrokenFirmwareTest, TheSimulationFailsIt)
{
    const BrokenRule &r = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(QStringLiteral(TAVREL_FIRMWARE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString firmware = QString::fromLatin1(source.readAll());
    ASSERT_EQ(firmware.count(QLatin1String(r.original)), 1) << r.original;
    firmware.replace(QLatin1String(r.original), QLatin1String(r.broken));
    const QString brokenPath =
        writeTestFile(dir.path(), QStringLiteral("broken.asm"), firmware.toLatin1());
    const QString text =
        testPicText(dir.path(), r.width, r.height, r.vertical, r.buffer, 10, r.eeprom);
    const QString textPath = writeTestFile(dir.path(), QStringLiteral("pic.txt"), text.toLatin1());
    const QString pbm = dir.filePath(QStringLiteral("out.pbm"));
    QStringList args = {"-s",      QStringLiteral("%1x%2").arg(r.width).arg(r.height),
                        "-m",      r.vertical ? "vertical" : "horizontal",
                        "--clock", QString::number(r.clockMhz),
                        textPath,  pbm};
    if (r.writeOnly)
        args.prepend("--write-only");
    if (r.sed1330)
        args.prepend("--sed1330");
    // The same run with the firmware as it is passes...
    const Simulation good = runPicsim(args, pbm);
    EXPECT_EQ(good.exitCode, 0) << good.out.toStdString();
    // ...and fails with the rule broken.
    const Simulation bad = runPicsim(QStringList{"--firmware", brokenPath} + args, pbm);
    EXPECT_EQ(bad.exitCode, 1) << bad.out.toStdString();
    EXPECT_TRUE(bad.out.contains(QLatin1String(r.failure))) << bad.out.toStdString();
}

const BrokenRule kBrokenRules[] = {
    {"busy_wait", "ks_ready:\n", "ks_ready:\n        return\n", 128, 64, true, 32, 20, -1,
     "written while busy"},
    {"write_only_busy_wait", "#define KS_WAIT_US 14", "#define KS_WAIT_US 0", 128, 64, true, 32, 20,
     -1, "written while busy", true},
    {"status_read", "t6_ready:\n", "t6_ready:\n        return\n", 128, 32, false, 32, 4, -1,
     "without a status read before it that said ready"},
    {"sed1330_status_read", "sed_ready:\n", "sed_ready:\n        return\n", 128, 32, false, 32, 20,
     -1, "without a status read before it that said not busy (D6)", false, true},
    {"eeprom_poll", "        movlw   250\n        movwf   ee_try\n",
     "        movlw   1\n        movwf   ee_try\n", 128, 32, false, 128, 4, 1000,
     "ERR EEPROM does not answer"},
    {"page_split", "        cpfslt  ee_k                    ; room < left: fill the page\n",
     "        nop\n", 128, 32, false, 128, 4, 1000,
     "pixels of the EEPROM differ from the picture the text carries"},
    {"chip_switch", "        andlw   63\n        bz      ksc_address\n",
     "        andlw   63\n        nop\n", 240, 64, true, 64, 4, -1,
     "pixels of the LCD differ from the picture the text carries"},
};

INSTANTIATE_TEST_SUITE_P(Rules, BrokenFirmwareTest, ::testing::ValuesIn(kBrokenRules),
                         [](const ::testing::TestParamInfo<BrokenRule> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

// A "*" inside a picture ends it and begins the next: a send cancelled and started again
// at once shows the second picture whole.
TEST(PicSim, AStarInsideAPictureCutsItAndBeginsTheNext)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = testPicText(dir.path(), 128, 64, true, 32, 10);
    const QString twice = text.left(300) + text;
    const QString textPath = writeTestFile(dir.path(), QStringLiteral("pic.txt"), twice.toLatin1());
    const QString pbm = dir.filePath(QStringLiteral("out.pbm"));
    const Simulation s = runPicsim({"-s", "128x64", "-m", "vertical", textPath, pbm}, pbm);
    EXPECT_EQ(s.answers, QStringList({QStringLiteral("ERR picture cut at character 301"),
                                      QStringLiteral("OK 1024 bytes to LCD")}))
        << s.out.toStdString();
    EXPECT_EQ(s.exitCode, 1) << "an error was answered";
    EXPECT_TRUE(differences(s.picture, 128, 64, sourceDark).isEmpty());
}

// The longest transmit delay the program sends is waited out; --keep takes a folder
// relative to the working one.
TEST(PicSim, TheLongestTransmitDelayIsWaitedOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = testPicText(dir.path(), 128, 32, false, 128, 10);
    writeTestFile(dir.path(), QStringLiteral("pic.txt"), text.toLatin1());
    const QString pbm = dir.filePath(QStringLiteral("out.pbm"));
    const Simulation s =
        runPicsim({"-s", "128x32", "--xmit-delay", "32767", "--keep", "kept", "pic.txt", "out.pbm"},
                  pbm, dir.path());
    EXPECT_EQ(s.exitCode, 0) << s.out.toStdString();
    EXPECT_EQ(s.answers, QStringList{QStringLiteral("OK 512 bytes to LCD")});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kept/run.stc"))));
    EXPECT_TRUE(differences(s.picture, 128, 32, sourceDark).isEmpty());
}

TEST(PicSim, VerticalBytesWithoutAFirmwareBuildAreAUsageError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *size : {"240x128", "256x128"}) {
        const QString textPath =
            writeTestFile(dir.path(), QStringLiteral("pic.txt"), QByteArray("*0020000000A]00 "));
        QProcess p;
        p.start(picsimProgram(), {"-s", size, "-m", "vertical", textPath, dir.filePath("o.pbm")});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 2) << size;
        EXPECT_TRUE(p.readAllStandardError().contains("8 KS0108 chips")) << size;
    }
}

// The sender's handshake against the simulated PIC: the PIC's XON ends each pause, the
// picture is exact and the send shorter than with the timed pauses. A firmware that
// never sends XON gets the timed pauses.
struct HandshakeCase
{
    const char *name;
    int width;
    int height;
    bool vertical;
    int buffer;
    int eeprom;      // an EEPROM load at this address, or -1
    int xmitDelay;   // ms: enough for the timed send
    bool xon = true; // the firmware sends its XONs
};

void PrintTo(const HandshakeCase &c, std::ostream *os)
{
    *os << c.name;
}

class HandshakeTest : public ::testing::TestWithParam<HandshakeCase>
{
};

double secondsAfter(const QString &out, const QString &label)
{
    const QRegularExpression re(QRegularExpression::escape(label) +
                                QStringLiteral("[^\\n]*?([0-9.]+) s on the line"));
    const QRegularExpressionMatch m = re.match(out);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

TEST_P(HandshakeTest, ThePicturesAreExactAndTheSendShorter)
{
    const HandshakeCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text =
        testPicText(dir.path(), c.width, c.height, c.vertical, c.buffer, 10, c.eeprom);
    const QString textPath = writeTestFile(dir.path(), QStringLiteral("pic.txt"), text.toLatin1());
    const QString pbm = dir.filePath(QStringLiteral("out.pbm"));
    QStringList args = {"--handshake",  "--report",
                        "-s",           QStringLiteral("%1x%2").arg(c.width).arg(c.height),
                        "-m",           c.vertical ? "vertical" : "horizontal",
                        "--xmit-delay", QString::number(c.xmitDelay)};
    if (!c.xon) {
        QFile source(QStringLiteral(TAVREL_FIRMWARE));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QString firmware = QString::fromLatin1(source.readAll());
        ASSERT_EQ(firmware.count(QLatin1String("send_xon:\n")), 1);
        firmware.replace(QLatin1String("send_xon:\n"),
                         QLatin1String("send_xon:\n        return\n"));
        args << "--firmware"
             << writeTestFile(dir.path(), QStringLiteral("silent.asm"), firmware.toLatin1());
    }
    const Simulation s = runPicsim(args << textPath << pbm, pbm);
    const std::string shown = s.out.toStdString();
    ASSERT_EQ(s.exitCode, 0) << shown;
    const int total = c.width * c.height / 8;
    EXPECT_EQ(s.answers.size(), 1) << shown;
    EXPECT_TRUE(s.answers.value(0).startsWith(QStringLiteral("OK %1 bytes").arg(total))) << shown;
    // the LCD, or the EEPROM after a load
    EXPECT_TRUE(differences(s.picture, c.width, c.height, sourceDark).isEmpty()) << shown;
    const int pauses = int(text.count(u']')) + 1; // and the closing space
    const double handshake = secondsAfter(s.out, QStringLiteral("handshake:"));
    const double timed = secondsAfter(s.out, QStringLiteral("timed %1 ms:").arg(c.xmitDelay));
    ASSERT_GT(handshake, 0) << shown;
    ASSERT_GT(timed, 0) << shown;
    if (c.xon) {
        EXPECT_TRUE(s.out.contains(
            QStringLiteral("%1 pauses ended by XON, 0 by the transmit delay").arg(pauses)))
            << shown;
        EXPECT_LT(handshake, timed) << shown;
    } else {
        EXPECT_TRUE(s.out.contains(
            QStringLiteral("0 pauses ended by XON, %1 by the transmit delay").arg(pauses)))
            << shown;
        EXPECT_GE(handshake, timed) << "the pause before the closing space is the one more";
    }
}

const HandshakeCase kHandshakeCases[] = {
    {"t6963c_240x64", 240, 64, false, 32, -1, 20},
    {"ks0108_128x64", 128, 64, true, 32, -1, 20},
    {"eeprom_128x32_at_1000", 128, 32, false, 128, 1000, 40},
    {"no_xon_128x32", 128, 32, false, 32, -1, 20, false},
};

INSTANTIATE_TEST_SUITE_P(Handshake, HandshakeTest, ::testing::ValuesIn(kHandshakeCases),
                         [](const ::testing::TestParamInfo<HandshakeCase> &testInfo) {
                             return std::string(testInfo.param.name);
                         });

// An LCD whose status never comes ready: the greeting still comes (the controller is
// found silent at start-up and skipped), and a picture for it is answered so.
TEST(PicSim, AnLcdThatNeverComesReadyIsAnswered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool vertical : {true, false}) {
        const QString text = testPicText(dir.path(), 128, 64, vertical, 128, 10);
        const QString textPath =
            writeTestFile(dir.path(), QStringLiteral("pic.txt"), text.toLatin1());
        const QString pbm = dir.filePath(QStringLiteral("out.pbm"));
        const Simulation s = runPicsim({"--lcd-busy", "-s", "128x64", "-m",
                                        vertical ? "vertical" : "horizontal", textPath, pbm},
                                       pbm);
        EXPECT_EQ(s.exitCode, 1) << s.out.toStdString();
        EXPECT_EQ(s.answers, QStringList{QStringLiteral("ERR LCD does not answer")})
            << s.out.toStdString();
    }
}

// The firmware's build refuses what it has no driver for: vertical bytes on 240x128 and
// 256x128 would need eight KS0108 chips.
TEST(PicSim, TheFirmwareBuildRefusesVerticalBytesItCannotDrive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *width : {"240", "256"}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("gpasm"),
                {"-o", "fw.hex", "-D", QStringLiteral("LCD_W=%1").arg(width), "-D", "LCD_H=128",
                 "-D", "MODE0_KS0108", QStringLiteral(TAVREL_FIRMWARE)});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_NE(p.exitCode(), 0) << width;
        EXPECT_TRUE(p.readAll().contains("needs more than four KS0108 chips")) << width;
        // the same size with horizontal bytes builds
        p.start(QStringLiteral("gpasm"),
                {"-o", "fw.hex", "-D", QStringLiteral("LCD_W=%1").arg(width), "-D", "LCD_H=128",
                 QStringLiteral(TAVREL_FIRMWARE)});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << width << p.readAll().toStdString();
    }
}
