/*
 * Drives the main window through its controls, found by object name, and checks both what the
 * window shows and which bytes reach the far end of a pseudo terminal. The host object stands in
 * for the desktop: it records messages and beeps and takes dialog answers from queues, so an
 * answer has to be queued before the click that raises its dialog. Received text comes in by
 * polling, so checks on it wait for the window to catch up. Sends run to their end inside
 * sendAndCapture, so whatever has to happen during one is put on a timer beforehand.
 */
#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "link/picpace.h"
#include "link/picprotocol.h"
#include "linkfixture.h"
#include "qtprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

using namespace std::chrono_literals;

// The same button toggles the port, and each half checks the whole set of signs that change
// together: texts, colours, the button's caption, Command4 and the poll timer. Each toggle beeps
// once, so the count goes from 1 to 2.
TEST_F(LinkWindowTest, OpenAndCloseSequences)
{
    click("cmdcomm");
    ASSERT_TRUE(window->serialPort().isOpen());
    EXPECT_EQ(text("Text1"), QStringLiteral("Waiting....."));
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
    EXPECT_EQ(background("comm"), QColor(0, 192, 0));
    EXPECT_EQ(background("Text1"), QColor(255, 255, 192));
    EXPECT_EQ(background("Text2"), QColor(192, 255, 192));
    EXPECT_FALSE(find("lblxmit")->isHidden());
    EXPECT_EQ(find<QPushButton>("cmdcomm")->text(), QStringLiteral("Close"));
    EXPECT_TRUE(find("Command4")->isEnabled());
    EXPECT_TRUE(window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(host.beeps, 1);

    // Something has to stand in Text2 first, or the check that closing empties it would prove
    // nothing.
    find<TextBox>("Text2")->setText(QStringLiteral("*02000000A"));
    click("cmdcomm");
    EXPECT_FALSE(window->serialPort().isOpen());
    EXPECT_EQ(text("Text1"), QStringLiteral("Serial Input from PIC"));
    EXPECT_TRUE(text("Text2").isEmpty());
    EXPECT_EQ(caption("comm"), QStringLiteral("OFF"));
    EXPECT_EQ(background("comm"), QColor(192, 0, 0));
    EXPECT_EQ(background("Text1"), QColor(Qt::white));
    EXPECT_TRUE(find("lblxmit")->isHidden());
    EXPECT_EQ(find<QPushButton>("cmdcomm")->text(), QStringLiteral("Open"));
    EXPECT_FALSE(find("Command4")->isEnabled());
    EXPECT_FALSE(window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(host.beeps, 2);
    EXPECT_TRUE(host.messages.isEmpty());
}

// A failed open leaves the window mixed: the receive window already reads "Waiting.....", while
// the button, the indicator and Command4 keep their closed state. Since the button still says
// "Open", a second click is a new attempt and not a close.
TEST_F(LinkWindowTest, OpeningAPortThatDoesNotExist)
{
    click("Option1_1"); // Com2 has no device here
    click("cmdcomm");
    EXPECT_EQ(host.messageTexts(), QStringList({"Error opening Comm:2"}));
    EXPECT_EQ(text("Text1"), QStringLiteral("Waiting....."));
    EXPECT_EQ(find<QPushButton>("cmdcomm")->text(), QStringLiteral("Open"));
    EXPECT_EQ(caption("comm"), QStringLiteral("OFF"));
    EXPECT_FALSE(find("Command4")->isEnabled());
    click("Option1_0");
    click("cmdcomm"); // the next click tries again
    EXPECT_TRUE(window->serialPort().isOpen());
}

// Text1 holds a placeholder until the first character that can be shown arrives. Handshake
// characters are filtered out before that decision, so they neither replace the placeholder nor
// appear in the text.
TEST_F(LinkWindowTest, ReceivedTextReplacesWaitingAndFollowsTheLineBreakRules)
{
    openPort();
    QTest::qWait(120); // polls that read nothing leave "Waiting....." in place
    EXPECT_EQ(text("Text1"), QStringLiteral("Waiting....."));
    pty.writeMaster("\x11\x13\x11"); // the handshake's, which never show
    QTest::qWait(120);
    EXPECT_EQ(text("Text1"), QStringLiteral("Waiting....."));
    // A carriage return becomes CR LF and a line feed alone adds nothing, so "ab\ncd\r" shows as
    // "abcd\r\n". After "ef" the 0x11 and the line feed vanish and the carriage return breaks the
    // line, which gives one break and not two.
    pty.writeMaster("ab\ncd\ref\x11\n\rgh\r");
    ASSERT_TRUE(waitFor([&] { return text("Text1").endsWith(QLatin1String("gh\r\n")); }));
    // Written only after the break behind "gh" has shown, so this line feed comes in a later read
    // than its carriage return. It still must not add a second break.
    pty.writeMaster("\nij");
    ASSERT_TRUE(waitFor([&] { return text("Text1").endsWith(QLatin1String("ij")); }));
    EXPECT_EQ(text("Text1"), QStringLiteral("abcd\r\nef\r\ngh\r\nij"));
}

TEST_F(LinkWindowTest, ReceiveWindowKeepsTheNewestTenThousandCharacters)
{
    openPort();
    // Blocks the size of the line's buffer, each taken in before the next is written.
    for (int i = 0; i < 6; ++i) {
        pty.writeMaster(QByteArray(2000, char('a' + i)));
        ASSERT_TRUE(waitFor([&] { return text("Text1").endsWith(QChar(u'a' + i)); }));
    }
    // The seven characters bring the total to 12007, which pushes the window over its limit by
    // 2007.
    pty.writeMaster("THE-END");
    ASSERT_TRUE(waitFor([&] { return text("Text1").endsWith(QLatin1String("THE-END")); }));
    EXPECT_EQ(text("Text1").size(), 10000);
    // The oldest 2007 characters are gone: all 2000 of "a" and the first 7 of "b", which leaves
    // 1993 of "b" at the front.
    EXPECT_TRUE(text("Text1").startsWith(QString(1993, u'b')));
    // Typing into the full window keeps the limit too.
    auto *box = find<TextBox>("Text1");
    // The typed text has to land behind "THE-END" for the last check to hold, so the cursor is put
    // at the end first.
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral("typed"));
    EXPECT_EQ(text("Text1").size(), 10000);
    EXPECT_TRUE(text("Text1").endsWith(QLatin1String("THE-ENDtyped")));
}

// A new row reaches the live port without Apply and without closing it; row 3 stands for 2400
// baud, and Label2 follows.
TEST_F(LinkWindowTest, SettingsListChangesTheOpenPortAtOnce)
{
    openPort();
    find<QListWidget>("List1")->setCurrentRow(3);
    EXPECT_EQ(window->serialPort().getSettings(), QStringLiteral("2400,n,8,1"));
    EXPECT_EQ(caption("Label2"), QStringLiteral("2400,n,8,1"));
    EXPECT_TRUE(window->serialPort().isOpen());
}

TEST_F(LinkWindowTest, ApplyShowsTheSettings)
{
    click("cmdApply");
    EXPECT_EQ(
        host.messageTexts(),
        QStringList({"Settings Now\n\rBuffer:32\n\rDelay:10\n\rWait Char(s): ]\n\rXmit Delay:20"}));
    // Apply reports what the controls hold and does not judge it: the delay "fast" is shown as
    // typed, and an empty wait text is taken over as empty. A bad delay comes to light only when a
    // send needs it.
    setText("Text4", QString());
    setText("xmitdelay", QStringLiteral("fast"));
    find<QListWidget>("List2")->setCurrentRow(0);
    find<QListWidget>("List3")->setCurrentRow(10);
    click("cmdApply");
    EXPECT_EQ(host.messages.last().text,
              QStringLiteral(
                  "Settings Now\n\rBuffer:2\n\rDelay:100\n\rWait Char(s): \n\rXmit Delay:fast"));
    EXPECT_TRUE(ws().waitChar.isEmpty());
}

// The first two clicks prepare the data, so the closed port is the one thing left to object to.
// The button stays enabled for another try once the port is open.
TEST_F(LinkWindowTest, SendToLcdNeedsAnOpenPort)
{
    click("Command9");
    click("Command15");
    click("Command16");
    EXPECT_EQ(host.messageTexts(), QStringList({"Please, open Comm Port first."}));
    EXPECT_TRUE(find("Command16")->isEnabled());
}

TEST_F(LinkWindowTest, SendToLcdWritesEveryCharacterThenASpace)
{
    setText("xmitdelay", QStringLiteral("4.9")); // rounds down to 4
    click("Option2_0");
    click("optgrf_2");
    host.confirmAnswers.enqueue(true); // OK to the warning of the short delay
    click("Command9");
    click("Command15");
    openPort();
    // The queued OK is used up in here, as the warning comes up after the click and before the
    // first byte.
    const Capture c = sendAndCapture("Command16");
    EXPECT_EQ(c.bytes, (ws().sendText + u' ').toLatin1());
    const VirtualPic::Reception &r = c.reception;
    // 32 is the buffer size the window starts with, so 1024 / 32 gives 32 chunks, and at 4 ms for
    // each the send takes at least 128 ms.
    EXPECT_EQ(r.chunks.size(), 1024 / 32);
    EXPECT_GE(c.tookMs, 4.0 * double(r.chunks.size())); // every pause is at least the delay
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
    EXPECT_TRUE(find("Command16")->isEnabled());
    EXPECT_TRUE(window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // 4 ms is far less than the PIC's 10 ms: a warning before the send, which goes on OK.
    EXPECT_EQ(host.messageTexts(), QStringList{piclink::kTransmitDelayWarning});
    EXPECT_EQ(host.messages.back().buttons,
              QStringList({QStringLiteral("OK"), QStringLiteral("Cancel")}));
}

// The question comes before the send begins, so Cancel leaves no state to undo: no progress panel,
// no bytes and the button still enabled.
TEST_F(LinkWindowTest, CancelToTheWarningOfAShortDelaySendsNothing)
{
    setText("xmitdelay", QStringLiteral("4"));
    click("Option2_0");
    click("optgrf_2");
    click("Command9");
    click("Command15");
    openPort();
    host.confirmAnswers.enqueue(false); // Cancel
    click("Command16");
    EXPECT_EQ(host.messageTexts(), QStringList{piclink::kTransmitDelayWarning});
    EXPECT_FALSE(window->isSending());
    EXPECT_TRUE(find("sendPanel")->isHidden());
    // Nothing reached the line.
    EXPECT_TRUE(pty.readMaster(std::chrono::milliseconds(200), std::chrono::seconds(1)).empty());
    EXPECT_TRUE(find("Command16")->isEnabled());
}

// The delay is read only once the header is out, so an empty one costs the ten characters of
// "*02000000A" and then ends the send with a message and one beep. The port stays open and polling
// goes on.
TEST_F(LinkWindowTest, BadDelayFailsAfterTheHeader)
{
    prepareBlankSend(QString());
    const int beeps = host.beeps;
    const Capture c = sendAndCapture("Command16");
    EXPECT_EQ(host.messageTexts(), QStringList({"Error - Check Settings!"}));
    EXPECT_EQ(c.bytes, QByteArray("*02000000A"));
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
    EXPECT_TRUE(find("Command16")->isEnabled());
    EXPECT_TRUE(window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
}

TEST_F(LinkWindowTest, CancelStopsTheSendWithoutTheClosingSpace)
{
    prepareBlankSend(QStringLiteral("30"));
    // Starts as false so that the test also fails if the timer never fires during the send.
    bool convertWasIgnored = false;
    // Has to be set before sendAndCapture, which returns only when the send is over. The timer can
    // fire in between because the send keeps the event loop running, which is also why stray
    // clicks must be ignored meanwhile.
    QTimer::singleShot(60, [&] {
        // A click elsewhere while the send runs changes nothing.
        const QString before = text("Text3");
        click("Command13");
        convertWasIgnored = text("Text3") == before;
        EXPECT_TRUE(window->isSending());
        EXPECT_FALSE(find("sendPanel")->isHidden());
        click("cmdCancelSend");
    });
    const QByteArray got = sendAndCapture("Command16").bytes;
    EXPECT_TRUE(convertWasIgnored);
    // What got through is a true beginning of the text: shorter than the whole, with nothing
    // skipped or added, and without the space that ends a complete send.
    EXPECT_LT(got.size(), ws().sendText.size());
    EXPECT_TRUE(ws().sendText.toLatin1().startsWith(got));
    EXPECT_FALSE(got.endsWith(' '));
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(find("sendPanel")->isHidden());
    EXPECT_TRUE(find("Command16")->isEnabled());
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
}

TEST_F(LinkWindowTest, EscapeAlsoCancels)
{
    prepareBlankSend(QStringLiteral("30"));
    // The key goes to the window itself and not to the Cancel button, so the shortcut must work
    // wherever the focus is.
    QTimer::singleShot(60, [&] { QTest::keyClick(window.get(), Qt::Key_Escape); });
    EXPECT_LT(sendAndCapture("Command16").bytes.size(), ws().sendText.size());
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(LinkWindowTest, PortVanishingMidSendEndsWithTheErrorAndClosesOnce)
{
    // Found by the send or by the poll, whichever comes first: one message, then the
    // closed state.
    ASSERT_TRUE(sendWhileTheDeviceGoes());
    ASSERT_EQ(host.messages.size(), 1);
    // During a send the general text comes first and the cause goes into the detail; a loss found
    // by polling alone has the cause as its text.
    EXPECT_EQ(host.messages[0].text, QStringLiteral("Error - Check Settings!"));
    EXPECT_TRUE(
        host.messages[0].detail.startsWith(QLatin1String("The serial port stopped working: ")));
    EXPECT_TRUE(find("Command16")->isEnabled());
    EXPECT_EQ(caption("comm"), QStringLiteral("OFF"));
    EXPECT_EQ(find<QPushButton>("cmdcomm")->text(), QStringLiteral("Open"));
    // Leaves time for further polls, which would raise a second message if the timer were still
    // running on the dead port.
    QTest::qWait(150);
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(LinkWindowTest, PortVanishingWhilePollingIsReportedOnce)
{
    openPort();
    pty.closeMaster();
    ASSERT_TRUE(waitFor([&] { return !window->serialPort().isOpen(); }));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(
        host.messages[0].text.startsWith(QLatin1String("The serial port stopped working: ")));
    EXPECT_EQ(caption("comm"), QStringLiteral("OFF"));
    EXPECT_FALSE(find("Command4")->isEnabled());
    QTest::qWait(150);
    EXPECT_EQ(host.messages.size(), 1);
}

// The two places get different text: Text2 keeps the outer spaces and only turns to lower case,
// while the line gets the trimmed text. With "]" as the wait character, the two in this text each
// cost one delay, so the send takes at least 42 ms.
TEST_F(LinkWindowTest, PasteAndSendLowerCasesTrimsAndSendsEveryCharacter)
{
    openPort();
    host.clipboard = QStringLiteral("  *02000000A]00FF]AB  ");
    host.confirmAnswers.enqueue(true);
    setText("xmitdelay", QStringLiteral("20.9"));
    const Capture c = sendAndCapture("Command4");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(
        host.messages[0].text,
        QStringLiteral("Are you sure?\n\rAnything in the clipboard will be sent immediately"));
    EXPECT_EQ(host.messages[0].buttons, QStringList({"OK", "Cancel"}));
    EXPECT_EQ(c.bytes, QByteArray("*02000000a]00ff]ab"));
    EXPECT_EQ(text("Text2"), QStringLiteral("  *02000000a]00ff]ab  "));
    EXPECT_GE(c.tookMs, 2 * 21.0); // 20.9 rounds to 21 here
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
    EXPECT_TRUE(find("Command4")->isEnabled());
}

TEST_F(LinkWindowTest, PasteAndSendCancelEmptyClipboardAndTwoCharacterWait)
{
    openPort();
    // Counted after opening, since opening the port beeps too.
    const int beeps = host.beeps;
    host.clipboard = QStringLiteral("abc");
    host.confirmAnswers.enqueue(false);
    EXPECT_TRUE(sendAndCapture("Command4").bytes.isEmpty());
    EXPECT_EQ(host.beeps, beeps + 1);

    host.clipboard.clear();
    host.confirmAnswers.enqueue(true);
    EXPECT_TRUE(sendAndCapture("Command4").bytes.isEmpty());
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));

    // Each "]" in the clipboard text stands alone, so the wait text "]]" finds no match. A single
    // pause of 500 ms would already break the limit of 400 ms.
    setText("Text4", QStringLiteral("]]"));
    setText("xmitdelay", QStringLiteral("500"));
    host.clipboard = QStringLiteral("]a]b]c]d");
    host.confirmAnswers.enqueue(true);
    const Capture c = sendAndCapture("Command4");
    EXPECT_LT(c.tookMs, 400);
    EXPECT_EQ(c.bytes, QByteArray("]a]b]c]d"));
}

// Unlike the LCD send, which has its header out by then, this one refuses the delay before a byte
// is written or Text2 is filled. The error is the last message, not the only one, because the
// confirmation precedes it.
TEST_F(LinkWindowTest, PasteAndSendWithABadDelaySendsNothing)
{
    openPort();
    setText("xmitdelay", QStringLiteral("-3"));
    host.clipboard = QStringLiteral("abc");
    host.confirmAnswers.enqueue(true);
    EXPECT_TRUE(sendAndCapture("Command4").bytes.isEmpty());
    EXPECT_EQ(host.messageTexts().last(), QStringLiteral("Error - Check Settings!"));
    EXPECT_TRUE(text("Text2").isEmpty());
}

TEST_F(LinkWindowTest, TypedCharactersGoOutWhileThePortIsOpen)
{
    auto *box = find<TextBox>("Text2");
    QTest::keyClicks(box, QStringLiteral("no")); // closed: only the window sees them
    openPort();
    VirtualPic pic(pty.masterFd());
    // The far end has to be reading before the typing starts, as it is what collects the bytes
    // compared below.
    pic.start();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Hi"));
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::qWait(20); // what the port did not take at once goes out from the event loop
    pic.stopWhenQuiet();
    // Return goes out as a lone carriage return and Backspace as 0x08; the "no" typed before the
    // port was open is not sent later.
    EXPECT_EQ(pic.received(), QByteArray("Hi\r\x08"));
}

TEST_F(LinkWindowTest, OpenMenuLoadsAFileByFields)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cmd.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("  *02000000A\r\n]00ff,\"a,b\"\r\nlast  \r\n");
    // Closing writes out QFile's buffer; otherwise the window could read an empty file.
    f.close();
    find<TextBox>("Text2")->setText(QStringLiteral("kept"));
    host.openAnswers.enqueue({path, 0});
    window->findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
    // The file is read as comma separated fields and these are joined with nothing between them:
    // "*02000000A", "]00ff", "a,b" and "last". Quotes go but protect the comma inside them, outer
    // blanks and line ends are dropped, and the result is added behind the text already there.
    EXPECT_EQ(text("Text2"), QStringLiteral("kept*02000000A]00ffa,blast"));
    EXPECT_EQ(host.openDialogs.last().title, QStringLiteral("Text File to Open"));

    host.openAnswers.enqueue({dir.filePath(QStringLiteral("missing.txt")), 0});
    window->findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("File Open Error - ")));
    window->findChild<QAction *>(QStringLiteral("mnuOpen"))->trigger(); // cancelled
    EXPECT_EQ(text("Text2"), QStringLiteral("kept*02000000A]00ffa,blast"));
}

TEST_F(LinkWindowTest, DevicesDialogShowsTheLongestDeviceWhole)
{
    const QString longest =
        QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // Listed with its description, and also only typed in as the current device.
    host.listedPorts = {{QStringLiteral("/dev/ttyS0"), QString()},
                        {longest, QStringLiteral("FT232R USB UART")}};
    host.ports.setDevice(1, longest);
    host.ports.setDevice(2, longest + QStringLiteral("-typed"));
    QList<int> shown, needed;
    host.dialogScripts.enqueue([&](QDialog &dialog) {
        QCoreApplication::processEvents(); // laid out as shown
        for (const char *name : {"cboCom1", "cboCom2"}) {
            auto *box = dialog.findChild<QComboBox *>(QLatin1String(name));
            ASSERT_TRUE(box);
            // Measured inside the script because the dialog and its boxes exist only while it
            // runs. The text's width is compared with the room in the line edit, which is narrower
            // than the box.
            shown << box->lineEdit()->contentsRect().width();
            needed << box->lineEdit()->fontMetrics().horizontalAdvance(box->currentText());
        }
    });
    click("cmdDevices");
    // A failed ASSERT in the script leaves only the script, so this count stops the test before it
    // reads values that were never stored.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_GE(shown[0], needed[0]);
    EXPECT_GE(shown[1], needed[1]);
}

TEST_F(LinkWindowTest, DevicesDialogChoosesTheDeviceOfEachPort)
{
    // Port 1 begins without a device, so the open at the end can succeed only through the choice
    // made in the dialog.
    host.ports.setDevice(1, QString());
    host.listedPorts = {{pty.slavePath(), QStringLiteral("test terminal")}};
    host.dialogScripts.enqueue([](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmDevices"));
        auto *com1 = dialog.findChild<QComboBox *>(QStringLiteral("cboCom1"));
        auto *com2 = dialog.findChild<QComboBox *>(QStringLiteral("cboCom2"));
        ASSERT_TRUE(com1 && com2);
        com1->setCurrentIndex(0);
        // This device is not in the list, so the box must accept free text as well as a listed
        // entry.
        com2->setEditText(QStringLiteral("/dev/ttyTyped0"));
        dialog.accept();
    });
    click("cmdDevices");
    EXPECT_EQ(host.ports.device(1), pty.slavePath());
    EXPECT_EQ(host.ports.device(2), QStringLiteral("/dev/ttyTyped0"));
    // The option buttons count from 0 and the ports from 1, so Option1_0 belongs to port 1; its
    // tool tip must follow the new device.
    EXPECT_TRUE(find("Option1_0")->toolTip().contains(pty.slavePath()));
    click("cmdcomm");
    EXPECT_TRUE(window->serialPort().isOpen());
}
