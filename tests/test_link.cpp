/*
 * Checks the rules of the serial link to the PIC through plain function calls: which settings,
 * delays and start addresses are accepted, what header and display command they become, how
 * received text is cleaned and cut, and when a pause between chunks ends. Many tests walk a table
 * of inputs and expected results. They share no fixture, so each can run alone. Some functions are
 * held to one another: paceWarning reads headers of the layout buildParamHead writes, and
 * newestForWindow must agree with receivedForWindow followed by keepNewest.
 */
#include "canvas/sizetable.h"
#include "link/fieldreader.h"
#include "link/handshake.h"
#include "link/picpace.h"
#include "link/picprotocol.h"
#include "link/portmap.h"
#include "link/receivetext.h"
#include "link/serialport.h"
#include "link/transmitdelay.h"
#include "qtprint.h"

#include <gtest/gtest.h>

using namespace piclink;
using common::Result;
using common::Status;

TEST(Settings, TheFiveStringsAndMalformedOnes)
{
    // The first entry names std::pair and so fixes the element type; the others are plain braces
    // converted to it. The text decays to a const char pointer, so strings of different lengths
    // fit in one list.
    for (auto [text, baud] : {std::pair{"19200,n,8,1", 19200},
                              {"9600,n,8,1", 9600},
                              {"4800,n,8,1", 4800},
                              {"2400,n,8,1", 2400},
                              {"1200,n,8,1", 1200}}) {
        const Result<PortSettings> p = parseSettings(QString::fromLatin1(text));
        ASSERT_TRUE(p.ok()) << text;
        EXPECT_EQ(p.value().baudRate, baud);
        EXPECT_EQ(p.value().parity, 'n');
        EXPECT_EQ(p.value().dataBits, 8);
        EXPECT_EQ(p.value().stopBits, 1);
    }
    // Each string breaks one thing: nothing at all, missing fields, a speed that is no number, an
    // unknown parity, 9 data bits, 3 stop bits, a negative speed, and a fifth field after four
    // good ones.
    for (const char *bad : {"", "19200", "fast,n,8,1", "19200,q,8,1", "19200,n,9,1", "19200,n,8,3",
                            "-5,n,8,1", "19200,n,8,1,x"}) {
        const Result<PortSettings> p = parseSettings(QString::fromLatin1(bad));
        EXPECT_FALSE(p.ok()) << bad;
        EXPECT_TRUE(p.error().contains(QLatin1String("Invalid port settings"))) << bad;
    }
}

TEST(PortMapping, AdaptersFirstThenByName)
{
    // The input is out of order on purpose: a plain sort by name would put ttyS0 and ttyS1 between
    // ttyACM0 and ttyUSB1, so the expected list shows that adapters form a group of their own,
    // sorted within it.
    const QList<PortInfo> ordered = orderPorts(
        {{"/dev/ttyS1", ""}, {"/dev/ttyUSB1", "b"}, {"/dev/ttyS0", ""}, {"/dev/ttyACM0", "a"}});
    QStringList devices;
    for (const PortInfo &p : ordered)
        devices << p.device;
    EXPECT_EQ(devices, QStringList({"/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS1"}));
    PortMap map = PortMap::fromSystem(ordered);
#ifndef Q_OS_WIN
    // Numbers count from 1 in the order orderPorts gave. This is checked only off Windows; the
    // explicit assignment below holds on both.
    EXPECT_EQ(map.device(1), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(map.device(2), QStringLiteral("/dev/ttyUSB1"));
#endif
    map.setDevice(2, QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(map.device(2), QStringLiteral("/dev/pts/7"));
    // Four ports went in, yet number 3 has no device: the map takes up just the first two, and
    // asking for another number yields an empty string rather than a failure.
    EXPECT_TRUE(map.device(3).isEmpty());
}

TEST(Receive, LineBreakRules)
{
    struct Case
    {
        const char *raw;
        const char *shown;
    };
    // One rule explains the line breaks: a CR becomes CR LF and an LF by itself vanishes. So LF CR
    // and CR LF both end as one break, and no state is needed between reads. When adding cases,
    // mind that a \x escape swallows every hex digit after it: a letter from A to F straight after
    // \x11 would become part of the escape.
    const Case cases[] = {
        {"a\nb", "ab"},
        {"a\rb", "a\r\nb"},
        {"a\n\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"", ""},
        // The PIC's XON and XOFF are flow control, never text of the window.
        {"\x11OK\x13 1\x11\r\x11\n", "OK 1\r\n"},
        {"\x11\x11", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(receivedForWindow(QString::fromLatin1(c.raw)), QString::fromLatin1(c.shown))
            << c.raw;
    // A CR LF split across two reads is still one line break.
    EXPECT_EQ(receivedForWindow("x\r") + receivedForWindow("\ny"), QStringLiteral("x\r\ny"));
}

TEST(Receive, KeepsTheNewestText)
{
    // 9995 + 10 characters are 5 over the limit of 10000, so five of the old ones go from the
    // front.
    const QString old(9995, u'o');
    const QString kept = keepNewest(old + QStringLiteral("0123456789"));
    EXPECT_EQ(kept.size(), 10000);
    EXPECT_TRUE(kept.endsWith(QStringLiteral("0123456789")));
    EXPECT_EQ(keepNewest(QStringLiteral("short")), QStringLiteral("short"));
    const QString exact(10000, u'e');
    EXPECT_EQ(keepNewest(exact), exact); // exactly the limit is kept whole
    // Never starts with the LF of a cut CR LF.
    const QString pair = QString(5, u'a') + QStringLiteral("\r\n") + QString(9999, u'b');
    // The text has 5 + 2 + 9999 = 10006 characters. Keeping the last 10000 would begin with the
    // LF, its CR already cut off, so that LF goes too and 9999 remain.
    EXPECT_EQ(keepNewest(pair), QString(9999, u'b'));
}

// The shortcut may not simply take the last `limit` raw characters, since raw and shown lengths
// differ both ways: 6000 CRs show as 12000 characters, while the 20000 LFs ending one of the texts
// show as nothing, and the newest visible text lies before them.
TEST(Receive, TheNewestForTheWindowComeFromTheTailAlone)
{
    // Against the whole text taken apart: floods, line ends at the cut, bare LF runs.
    std::vector<QString> raws = {
        QString(25000, u'x'),
        QString(9999, u'a') + QStringLiteral("\r\n") + QString(5, u'b'),
        QString(10000, u'a') + u'\r' + QString(3, u'\n') + QStringLiteral("tail"),
        QStringLiteral("\r").repeated(6000),
        QStringLiteral("ab\ncd\r").repeated(3000) + QString(20000, u'\n'),
        QStringLiteral("short\r\n"),
        QString(),
        QString(30000, QChar(kXon)) + QStringLiteral("ok\r") + QString(3, QChar(kXoff)),
        QString(9999, u'a') + QChar(kXon) + QStringLiteral("\r\nb"),
    };
    // A fixed seed gives the same texts on every run, so a mismatch can be repeated. The unsigned
    // 32-bit product wraps around, which is well defined.
    quint32 seed = 7;
    for (int k = 0; k < 20; ++k) {
        QString r;
        for (int i = 0; i < 12000 + k * 301; ++i) {
            seed = seed * 1103515245 + 12345;
            // The upper bits are used because the low bits of such a generator repeat after short
            // periods. One pick in ten each gives CR, LF and XON; picks 3 to 9 give the letters d
            // to j.
            const int pick = (seed >> 16) % 10;
            r += pick == 0   ? u'\r'
                 : pick == 1 ? u'\n'
                 : pick == 2 ? QChar(kXon)
                             : QChar(u'a' + pick);
        }
        raws.push_back(r);
    }
    for (const QString &raw : raws)
        for (int limit : {10000, 17, 1})
            ASSERT_EQ(newestForWindow(raw, limit), keepNewest(receivedForWindow(raw), limit))
                << raw.size() << " characters, limit " << limit;
}

// The window runs from the moment the chunk left up to, but not including, that moment plus the
// delay: here from 100 to below 120 ms. The earliest XON inside it ends the pause, in whatever
// order the XONs are listed. An XON at exactly 100 counts; one at exactly 120 does not, and the
// pause is then reported as timed.
TEST(Handshake, ThePauseEndsAtTheFirstXonAfterTheChunkLeftOrAtTheDelay)
{
    using std::chrono::milliseconds;
    const LinkTime left = milliseconds(100);
    const milliseconds delay(20);
    struct Case
    {
        const char *what;
        std::vector<LinkTime> xons;
        LinkTime end;
        bool byXon;
    };
    const Case cases[] = {
        {"no XON: the timed pause", {}, milliseconds(120), false},
        {"an XON after the chunk left", {milliseconds(107)}, milliseconds(107), true},
        {"the first of several", {milliseconds(115), milliseconds(104)}, milliseconds(104), true},
        {"as the chunk leaves", {left}, left, true},
        {"only before the chunk left: they answer something earlier",
         {milliseconds(60), milliseconds(99)},
         milliseconds(120),
         false},
        {"an early one does not hide a later one",
         {milliseconds(99), milliseconds(110)},
         milliseconds(110),
         true},
        {"after the delay ran out: too late to matter",
         {milliseconds(120), milliseconds(150)},
         milliseconds(120),
         false},
    };
    for (const Case &c : cases) {
        const PauseEnd end = handshakePauseEnd(left, delay, c.xons);
        EXPECT_EQ(end.at.count(), c.end.count()) << c.what;
        EXPECT_EQ(end.byXon, c.byXon) << c.what;
    }
    // A transmit delay of 0 leaves nothing to shorten.
    EXPECT_FALSE(handshakePauseEnd(left, milliseconds(0), {left}).byXon);
    // With no delay the window is empty, so even an XON at its very start is not credited, and the
    // pause ends where it began.
    EXPECT_EQ(handshakePauseEnd(left, milliseconds(0), {left}).at.count(), left.count());
}

TEST(Handshake, CountsAndTheWordsOfAFallBack)
{
    HandshakeCount count;
    EXPECT_FALSE(count.fellBack());
    // Only the flag decides which counter goes up; the times 1, 2 and 3 are mere fillers.
    count.add({LinkTime(1), true});
    count.add({LinkTime(2), true});
    EXPECT_FALSE(count.fellBack());
    EXPECT_TRUE(fallbackText(count).isEmpty());
    count.add({LinkTime(3), false});
    EXPECT_EQ(count.byXon, 2);
    EXPECT_EQ(count.byDelay, 1);
    EXPECT_TRUE(count.fellBack());
    EXPECT_EQ(
        fallbackText(count),
        QStringLiteral("no XON from the PIC for 1 of 3 pauses: the transmit delay ended them"));
    // The counts are given as byXon, then byDelay. The total is their sum, and a total of 1 takes
    // the singular "pause".
    EXPECT_EQ(
        fallbackText({0, 1}),
        QStringLiteral("no XON from the PIC for 1 of 1 pause: the transmit delay ended them"));
    EXPECT_TRUE(isFlowControl(QChar(0x11)));
    EXPECT_TRUE(isFlowControl(QChar(0x13)));
    // 0x12 lies between XON (0x11) and XOFF (0x13), so a test for the range between them would
    // wrongly take it.
    EXPECT_FALSE(isFlowControl(QChar(0x12)));
}

TEST(Header, WholeHeadersForDirectEepromAndSmallLcdSettings)
{
    struct Case
    {
        HeaderInput in;
        const char *expected;
    };
    // The header is "*", a mode character, two hex digits of buffer, four of start address, then
    // the delay. The second case reads *, 1 for the EEPROM, 10 for 16, 03E8 for 1000 and 014 for
    // 20.
    const Case cases[] = {
        {{false, true, 0, 32, 10, "0000"}, "*02000000A"},
        {{true, true, 0, 16, 20, "1000"}, "*11003E8014"},
        {{false, true, 1, 8, 5, "0000"}, "*308000005"},
        {{false, false, 2, 128, 100, "0000"}, "*0800000064"},
    };
    for (const Case &c : cases) {
        const HeaderResult r = buildParamHead(c.in);
        EXPECT_TRUE(r.status.ok());
        EXPECT_EQ(r.paramHead, QLatin1String(c.expected));
    }
}

TEST(Header, FieldsAndModes)
{
    // Drops the status and returns just the text. The loops below change one field of a default
    // HeaderInput at a time, so they rely on its defaults making a valid header.
    auto header = [](HeaderInput in) { return buildParamHead(in).paramHead; };
    for (auto [buffer, field] : {std::pair{2, "02"}, {8, "08"}, {16, "10"}, {128, "80"}}) {
        HeaderInput in;
        in.picBuffer = buffer;
        EXPECT_EQ(header(in).mid(2, 2), QLatin1String(field));
    }
    for (auto [delay, field] :
         {std::pair{5, "05"}, {10, "0A"}, {15, "0F"}, {20, "014"}, {50, "032"}, {100, "064"}}) {
        HeaderInput in;
        in.picDelay = delay;
        // The delay is last and its width varies, so the rest of the string is taken. A "0" stands
        // before the hex number whatever its length: 10 gives 0A, but 20 gives 014.
        EXPECT_EQ(header(in).mid(8), QLatin1String(field));
    }
    for (auto [addr, field] : {std::pair{"0", "0000"},
                               {"0000", "0000"},
                               {"255", "00FF"},
                               {"+12", "000C"}, // a plus sign belongs to a whole number
                               {"4095", "0FFF"},
                               {"9999", "270F"}}) {
        HeaderInput in;
        in.startAddress = QString::fromLatin1(addr);
        EXPECT_EQ(header(in).mid(4, 4), QLatin1String(field));
    }
    // The size index the PIC knows each LCD by, and the mode character it gets.
    struct Mode
    {
        int sizeIndex;
        const char *lcd;
        char horizontal;
    };
    const Mode modes[] = {{0, "240x64", '0'},  {1, "128x64", '3'},  {2, "128x32", '4'},
                          {3, "256x128", '0'}, {4, "240x128", '3'}, {5, "128x128", '4'},
                          {6, "256x64", '0'}};
    for (const Mode &m : modes) {
        // Ties the index to the size table: reordering canvas::kSizes would change the mode
        // character sent for an LCD, and this line would tell.
        EXPECT_STREQ(canvas::kSizes[std::size_t(m.sizeIndex)].label, m.lcd);
        HeaderInput in;
        in.sizeIndex = m.sizeIndex;
        EXPECT_EQ(header(in)[1], QChar(m.horizontal)) << m.lcd;
        // The size decides the mode character only for the horizontal matrix; vertical gives 0 for
        // each size. An EEPROM load, set next on the same input, overrides both with 1.
        in.horizontal = false;
        EXPECT_EQ(header(in)[1], u'0') << m.lcd;
        in.eepromLoad = true;
        EXPECT_EQ(header(in)[1], u'1') << m.lcd;
    }
}

TEST(Header, StartAddressThatIsNotAWholeNumberFails)
{
    for (const char *bad : {"", "12a", "ab", "-1", "1.5", " "}) {
        HeaderInput in;
        in.startAddress = QString::fromLatin1(bad);
        const HeaderResult r = buildParamHead(in);
        EXPECT_FALSE(r.status.ok()) << bad;
        EXPECT_FALSE(r.status.error().isEmpty()) << bad;
        // A caller that ignored the status must still not get something that looks like a header.
        EXPECT_FALSE(r.paramHead.startsWith(u'*')) << "unfinished header for " << bad;
    }
}

TEST(DisplayCommandText, EverySizeBothMatrices)
{
    struct Case
    {
        int w, h;
        const char *columns; // horizontal matrix
        const char *rows;
    };
    const Case cases[] = {
        {240, 64, "1e", "40"},  {128, 64, "10", "40"},  {128, 32, "10", "20"},
        {256, 128, "20", "80"}, {240, 128, "1e", "80"}, {128, 128, "10", "80"},
        {256, 64, "20", "40"},
    };
    // Rows match those of `cases` by index. Horizontal bytes count width / 8 columns and all rows,
    // vertical ones all columns and height / 8 pages: 240x64 is 1e and 40, or f0 and 08.
    const char *vertical[][2] = {{"f0", "08"}, {"80", "08"}, {"80", "04"}, {"100", "10"},
                                 {"f0", "10"}, {"80", "10"}, {"100", "08"}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(displayCommand(true, c.w, c.h, "0000").value(),
                  QStringLiteral("*5%1%2%3").arg(c.columns, "0000", c.rows));
        EXPECT_EQ(displayCommand(false, c.w, c.h, "0000").value(),
                  QStringLiteral("*5%1%2%3").arg(vertical[i][0], "0000", vertical[i][1]));
    }
    EXPECT_EQ(displayCommand(true, 240, 64, "0000").value().toLatin1().toHex(),
              QByteArray("2a35316530303030343"
                         "0"));
    EXPECT_EQ(displayCommand(false, 128, 64, "1000").value(), QStringLiteral("*58003e808"));
    // A width of 256 takes three hex digits, 100, so the command grows to 2 + 3 + 4 + 2 = 11
    // characters; the address "0" is still padded to four.
    EXPECT_EQ(displayCommand(false, 256, 64, "0").value().size(), 11);
    // The address starts at index 4 here because 1e is two digits wide. Its hex digits are
    // lowercase, unlike the header's.
    EXPECT_EQ(displayCommand(true, 240, 64, "255").value().mid(4, 4), QStringLiteral("00ff"));
    EXPECT_EQ(displayCommand(true, 240, 64, "9999").value().mid(4, 4), QStringLiteral("270f"));
    EXPECT_FALSE(displayCommand(true, 240, 64, "12x").ok());
    // Other sizes have no display command: a width of 84 would count 10 bytes of 8.
    const int otherSizes[][2] = {{84, 48}, {1, 1}, {1024, 1024}, {240, 65}};
    for (const auto &size : otherSizes)
        for (const bool horizontal : {true, false})
            EXPECT_FALSE(displayCommand(horizontal, size[0], size[1], "0000").ok())
                << size[0] << "x" << size[1];
}

TEST(Delay, RoundingAndRefusals)
{
    EXPECT_EQ(delayRoundedDown("20.9"), 20);
    EXPECT_EQ(delayRoundedHalfEven("20.9"), 21);
    // A tie goes to the even neighbour: 20.5 falls to 20 and 21.5 rises to 22.
    EXPECT_EQ(delayRoundedHalfEven("20.5"), 20);
    EXPECT_EQ(delayRoundedHalfEven("21.5"), 22);
    EXPECT_EQ(delayRoundedDown(" 200 "), 200);
    EXPECT_EQ(delayRoundedDown("0"), 0);
    // The notation 1e3 and a unit suffix are refused although they hold a number, and 99999999
    // although it is all digits, so there is an upper limit as well.
    for (const char *bad : {"", "abc", "-5", "1e3", "20ms", "nan", "99999999"}) {
        EXPECT_FALSE(delayRoundedDown(QString::fromLatin1(bad))) << bad;
        EXPECT_FALSE(delayRoundedHalfEven(QString::fromLatin1(bad))) << bad;
    }
}

TEST(Fields, CommasLineEndsQuotesAndBlanks)
{
    struct Case
    {
        const char *file;
        QStringList fields;
    };
    // Blanks around a field are dropped unless quotes enclose them, and a comma inside quotes does
    // not split. CR LF counts as one separator, and a final one adds no empty field. Empty input
    // gives an empty list, not one empty field.
    const Case cases[] = {
        {"*02000000A\r\n]00ff\r\n", {"*02000000A", "]00ff"}},
        {"one\ntwo", {"one", "two"}},
        {"a,b,c", {"a", "b", "c"}},
        {"   lead, trail   ,x", {"lead", "trail", "x"}},
        {"\"with, comma\",next", {"with, comma", "next"}},
        {"\"  kept  \"", {"  kept  "}},
        {"\"open\r\nnext", {"open", "next"}}, // an unclosed quote ends with its line
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readFields(QByteArray(c.file)), c.fields) << c.file;
}

TEST(PaceWarning, WhenTheTransmitDelayLeavesThePicNoTimeForAChunk)
{
    struct Case
    {
        const char *text; // header and a chunk or two
        int transmitDelayMs;
        bool warned;
    };
    // The delay must cover the PIC's own delay plus its time for a chunk. With a buffer of 128
    // that is 10 + 3.1 = 13.1 ms, so 13 warns and 14 does not.
    const Case cases[] = {
        {"*02000000A]00ff00ff]00", 20, false}, // the defaults: 20 against 10 + 1.0
        {"*02000000A]00ff00ff]00", 10, true},  // the PIC's delay alone is not enough
        {"*02000000A]00ff00ff]00", 11, false}, // 32 characters: 1.0 ms
        {"*08000000A]00ff00ff]00", 13, true},  // 128 characters: 3.1 ms
        {"*08000000A]00ff00ff]00", 14, false},
        {"*12003E80A]00ff00ff]00", 19, true},    // the EEPROM: 4.0 ms and a page write
        {"*12003E80A]00ff00ff]00", 200, false},  // its default delay
        {"*02000000064]00ff00ff]00", 100, true}, // a PIC delay of 100 ms
        {"00ff00ff", 1, false},                  // no header: nothing to go by
    };
    for (const Case &c : cases) {
        const std::optional<QString> warning =
            paceWarning(QString::fromLatin1(c.text), QStringLiteral("]"), c.transmitDelayMs);
        EXPECT_EQ(warning.has_value(), c.warned) << c.text << " at " << c.transmitDelayMs;
        if (warning) {
            EXPECT_EQ(*warning, kTransmitDelayWarning);
        }
    }
}
