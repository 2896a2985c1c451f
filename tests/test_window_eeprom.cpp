/*
 * Drives the EEPROM controls of the main window and checks what they show and which bytes reach
 * the comm port. The two check boxes exclude each other, which gives three states: direct, load
 * and display. A constant record holds the expected look of each state, and expectMode compares
 * the window with one of them. Later tests follow the typed start address into the header of a
 * conversion and into the command that Display sends. Sending needs openPort() first; the scripted
 * host collects messages and beeps.
 */
#include "linkfixture.h"
#include "qtprint.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace {
// The strings are compared exactly. eepromLoad is the workspace flag rather than a widget, so a
// flag that no longer follows its check box shows up.
struct ModeState
{
    bool check1, check2, eepromLoad, addressEnabled;
    const char *address, *sendCaption, *frame7, *xmit;
    bool displayEnabled;
};

class EepromWindowTest : public LinkWindowTest
{
protected:
    // EXPECT rather than ASSERT, so one call reports every mismatch of a state. Whether Command16
    // is enabled is left out: it depends on the clicks that led to the mode, not on the mode.
    void expectMode(const ModeState &m)
    {
        EXPECT_EQ(find<QCheckBox>("Check1")->isChecked(), m.check1);
        EXPECT_EQ(find<QCheckBox>("Check2")->isChecked(), m.check2);
        EXPECT_EQ(ws().eepromLoad, m.eepromLoad);
        EXPECT_EQ(find("eeprom")->isEnabled(), m.addressEnabled);
        EXPECT_EQ(find<QLineEdit>("eeprom")->text(), QLatin1String(m.address));
        EXPECT_EQ(find<QPushButton>("Command16")->text(), QLatin1String(m.sendCaption));
        EXPECT_EQ(find<QGroupBox>("Frame7")->title(), QLatin1String(m.frame7));
        EXPECT_EQ(find<QLineEdit>("xmitdelay")->text(), QLatin1String(m.xmit));
        EXPECT_EQ(find("eepdisp")->isEnabled(), m.displayEnabled);
    }
};

const ModeState kDirect{false, false, false, false, "0000", "Send to LCD", "Directly load LCD",
                        "20",  false};
// The two spaces before I2C are part of the compared title.
const ModeState kLoad{true,  false, true, true, "0000", "Load Eeprom", "Directly load  I2C Eeprom",
                      "200", true};
const ModeState kDisplay{false, true, false, true, "0000", "Send to LCD", "Directly load LCD",
                         "20",  true};
} // namespace

TEST_F(EepromWindowTest, ModesAndTheirCascades)
{
    expectMode(kDirect);
    click("Check1");
    expectMode(kLoad);
    EXPECT_FALSE(find("Command16")->isEnabled()); // load mode changes only the caption
    // 1000 and 150 are no mode's defaults, so the next click's return to 0000 and 20 can be seen.
    find<QLineEdit>("eeprom")->setText(QStringLiteral("1000"));
    find<QLineEdit>("xmitdelay")->setText(QStringLiteral("150"));

    click("Check2"); // leaves load mode first: caption, frame and address reset
    expectMode(kDisplay);
    EXPECT_FALSE(find("Command16")->isEnabled());
    EXPECT_EQ(background("eeprom"), QApplication::palette().color(QPalette::Base));

    click("Check1"); // leaves display mode first: the send button comes back
    expectMode(kLoad);
    EXPECT_TRUE(find("Command16")->isEnabled());

    click("Check1"); // untick
    expectMode(kDirect);
    EXPECT_EQ(background("eeprom"), QColor(128, 128, 128));

    click("Check2");
    click("Check2"); // unticking Display enables the send button, converted or not
    expectMode(kDirect);
    EXPECT_TRUE(find("Command16")->isEnabled());
}

TEST_F(EepromWindowTest, LoadModeSendsAHeaderWithModeOneAndTheTypedAddress)
{
    click("Check1");
    find<QLineEdit>("eeprom")->setText(QStringLiteral("1000"));
    click("Option2_0");
    click("Command9");
    // The conversion already writes the header, so the address is typed before it: decimal 1000
    // appears as the hex digits 03E8.
    EXPECT_EQ(ws().paramHead, QStringLiteral("*1200 3E80A").remove(u' '));
    EXPECT_FALSE(find("Check1")->isEnabled());
    EXPECT_EQ(ws().matrixMode, 0);
    click("Command15");
    find<QLineEdit>("xmitdelay")->setText(QStringLiteral("2"));
    openPort();
    // Queued before the send, because the question comes up while sendAndCapture is running.
    host.confirmAnswers.enqueue(true); // OK to the warning of the 2 ms delay
    const VirtualPic::Reception r = sendAndCapture("Command16").reception;
    EXPECT_EQ(r.mode, u'1');
    EXPECT_EQ(r.address, 1000);
    // A blank 240 x 64 picture in vertical bytes: 240 columns times 64 / 8 = 8 rows of bytes are
    // 1920 bytes, each sent as two hex digits.
    EXPECT_EQ(r.data, QString(240 * 8 * 2, u'0'));
    EXPECT_TRUE(r.closingSpace);
}

TEST_F(EepromWindowTest, ClearUnticksLoadAndRunsItsHandler)
{
    click("Check1");
    click("Command9"); // disables Check1
    EXPECT_FALSE(find("Check1")->isEnabled());
    click("Command5");
    EXPECT_TRUE(find("Check1")->isEnabled());
    expectMode(kDirect);
    // With the box already unticked Clear changes nothing further.
    find<QLineEdit>("xmitdelay")->setText(QStringLiteral("33"));
    click("Command5");
    // A second run of the untick handler would have put the delay back to 20.
    EXPECT_EQ(find<QLineEdit>("xmitdelay")->text(), QStringLiteral("33"));
}

TEST_F(EepromWindowTest, DisplayNeedsAnOpenPort)
{
    click("Check2");
    click("eepdisp");
    EXPECT_EQ(host.messageTexts(), QStringList({"Please, open Comm Port first."}));
    EXPECT_FALSE(find("Command16")->isEnabled());
}

TEST_F(EepromWindowTest, DisplayCommandBytes)
{
    struct Case
    {
        int size;
        bool vertical;
        const char *address;
        const char *command;
    };
    // After *5 come the width, the address in four hex digits and the height. Horizontal size 0
    // gives 240 / 8 = 30 (1e), 0000 and 64 (40). Vertical size 1 gives 128 columns (80), 1000
    // (03e8) and 64 / 8 = 8 (08). The 256 columns of size 6 need a third digit (100), so that
    // command is one character longer.
    const Case cases[] = {
        {0, false, "0000", "*51e000040"},
        {1, true, "1000", "*58003e808"},
        {6, true, "0", "*5100000008"},
        {3, false, "9999", "*520270f80"},
    };
    openPort();
    for (const Case &c : cases) {
        chooseSize(c.size);
        click(c.vertical ? "Option2_0" : "Option2_1");
        // If the box is still ticked from the previous case, this click unticks it and the next
        // one ticks it again. The address is typed afterwards, because a mode change can reset it
        // to 0000.
        click("Check2");
        if (!find<QCheckBox>("Check2")->isChecked())
            click("Check2");
        find<QLineEdit>("eeprom")->setText(QLatin1String(c.address));
        // The host's count runs on through the cases, so only the difference is compared.
        const int beeps = host.beeps;
        // The closing space goes out on the line but is not shown in Text2.
        EXPECT_EQ(sendAndCapture("eepdisp").bytes, QByteArray(c.command) + ' ') << c.command;
        EXPECT_EQ(text("Text2"), QStringLiteral("CMD:") + QLatin1String(c.command));
        EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
        EXPECT_TRUE(window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
        EXPECT_TRUE(find("Command16")->isEnabled()); // enabled after Display, also in display mode
        EXPECT_EQ(host.beeps, beeps + 1);
    }
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(EepromWindowTest, LettersInStartAddrWriteNothing)
{
    openPort();
    click("Check2");
    find<QLineEdit>("eeprom")->setText(QStringLiteral("1x"));
    find<TextBox>("Text2")->setText(QStringLiteral("before"));
    EXPECT_TRUE(sendAndCapture("eepdisp").bytes.isEmpty());
    EXPECT_EQ(host.messageTexts(), QStringList({"Error - Check Settings!"}));
    EXPECT_EQ(text("Text2"), QStringLiteral("before"));
    EXPECT_EQ(caption("comm"), QStringLiteral("ON"));
    EXPECT_TRUE(window->findChild<QTimer *>(QStringLiteral("Timer1"))->isActive());
    // Unlike a closed port, a refused address still leaves the send button enabled.
    EXPECT_TRUE(find("Command16")->isEnabled());
}

// The PIC shows stored pictures of its seven sizes in its own bit order only: at another
// size or with the swap, Display is greyed with the reason Reformat and Send give.
TEST_F(EepromWindowTest, DisplayIsRefusedAtOtherSizesAndWithTheSwap)
{
    openPort();
    click("Check2");
    auto *display = find<QPushButton>("eepdisp");
    auto *send = find<QPushButton>("Command16");
    ASSERT_TRUE(display->isEnabled());
    struct Case
    {
        int width, height;
        bool swap;
        const char *reason;
    };
    // The last case is size 0, one of the seven, so only the swap can be its reason.
    const Case cases[] = {
        {84, 48, false, "seven LCD sizes"},
        {1, 1, false, "seven LCD sizes"},
        {100, 30, false, "seven LCD sizes"},
        {240, 64, true, "Swap bits in each byte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (c.swap) {
            chooseSize(0);
        } else {
            find<QSpinBox>("spnLcdWidth")->setValue(c.width);
            find<QSpinBox>("spnLcdHeight")->setValue(c.height);
            click("optgrf_other");
        }
        find<QCheckBox>("chkSwapBits")->setChecked(c.swap);
        EXPECT_FALSE(display->isEnabled());
        EXPECT_TRUE(display->toolTip().contains(QLatin1String(c.reason)))
            << display->toolTip().toStdString();
        // The same reason as Send to LCD's, behind what each button does.
        EXPECT_EQ(display->toolTip().section(QStringLiteral(". "), 1),
                  send->toolTip().section(QStringLiteral(". "), 1));
        EXPECT_TRUE(sendAndCapture("eepdisp").bytes.isEmpty());
    }
    // Back at a PIC size in its own order, Display sends again.
    find<QCheckBox>("chkSwapBits")->setChecked(false);
    chooseSize(1);
    click("Option2_1");
    EXPECT_TRUE(display->isEnabled());
    // The same size 1 as in DisplayCommandBytes, now in horizontal bytes: 128 / 8 = 16 (10) and 64
    // rows (40) instead of 80 and 08.
    EXPECT_EQ(sendAndCapture("eepdisp").bytes, QByteArray("*510000040 "));
    EXPECT_TRUE(host.messages.isEmpty());
}
