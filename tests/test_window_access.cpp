// What a careful user and an assistive technology meet: every change of a tick runs
// its handler once, groups are announced by their own captions, every control says what
// it does and why it is greyed out, every box is named by its caption, texts stay as
// given, keys send only characters, and the window does not jump about.
#include "app/fonttable/fonttablewindow.h"
#include "app/panels/canvasview.h"
#include "app/panels/portpanel.h"
#include "app/preview/previewwindow.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"
#include "app/widgets/windowroles.h"
#include "linkfixture.h"
#include "qtprint.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Toggles a check box or option the way assistive technology does.
void toggleByAccessibility(QWidget *w)
{
    // An ASSERT leaves only the function it stands in, which must return void. If one fails here
    // the test is marked failed, but the calling test goes on with its next line.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(face, nullptr);
    QAccessibleActionInterface *actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Asked for first because doAction returns nothing: an action name the control doesn't know
    // would leave no trace, and only a later count or state would look wrong.
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    actions->doAction(QAccessibleActionInterface::toggleAction());
}

using AccessWindowTest = LinkWindowTest;

// Within a combo box, a spin box or a text box, the parts belong to it; the canvas's
// room is only a frame around the canvas.
bool insideAnotherControl(const QWidget *w, const QWidget *top)
{
    // The walk starts at the parent, so a control is never counted as inside itself, and it stops
    // before top, whose own class doesn't matter. The edit field within a spin box meets the spin
    // box on its way up and returns true.
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            (qobject_cast<const QAbstractScrollArea *>(p) && !qobject_cast<const QScrollArea *>(p)))
            return true;
    return false;
}

// The controls a person works with in a window, shown or not.
QList<QWidget *> controlsOf(QWidget *top, const QWidget *except = nullptr)
{
    QList<QWidget *> controls;
    // findChildren goes down through all levels and takes hidden widgets too, so pages and panels
    // not shown at the moment are judged with the rest.
    for (QWidget *w : top->findChildren<QWidget *>()) {
        // A QScrollArea is left out because it only holds other widgets. Any other scrolling view,
        // such as a list or a text box, is a control in its own right, and so is the canvas.
        const bool control =
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QSlider *>(w) || qobject_cast<QProgressBar *>(w) ||
            qobject_cast<CanvasView *>(w) ||
            (qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QScrollArea *>(w));
        // The exception covers what lies within except, not except itself, as isAncestorOf is
        // false for the widget it is asked on. The callers here pass the menu bar, so buttons that
        // Qt puts into it aren't held to the rule for tips.
        if (control && !insideAnotherControl(w, top) && (!except || !except->isAncestorOf(w)))
            controls << w;
    }
    return controls;
}

// The tip of every control says in one line what it does; a greyed-out control adds
// why, as a sentence of its own: its tip ends in a full stop, an enabled one's does not.
// The tip is the accessible description too.
QStringList unexplained(QWidget *top, const QWidget *except = nullptr)
{
    // Faults are gathered rather than asserted one by one, so a single run names every control at
    // fault. An empty list means the window passes.
    QStringList faults;
    for (QWidget *w : controlsOf(top, except)) {
        // A control without an object name is reported by its class, so that the message still
        // gives something to look for.
        const QString name = w->objectName().isEmpty()
                                 ? QString::fromLatin1(w->metaObject()->className())
                                 : w->objectName();
        const QString tip = w->toolTip();
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        if (tip.isEmpty() || tip.contains(u'\n'))
            faults << name + QStringLiteral(" has no one-line tool tip");
        else if (w->isEnabled() == tip.endsWith(u'.'))
            faults << name +
                          (w->isEnabled() ? QStringLiteral(" is enabled but says why not: ")
                                          : QStringLiteral(" is greyed out without why: ")) +
                          tip;
        // Compared both as the widget's property and as the interface reports it, since a screen
        // reader gets only the second. An empty tip can therefore give two faults for one control,
        // if its description isn't empty.
        if (w->accessibleDescription() != tip ||
            (face && face->text(QAccessible::Description) != tip))
            faults << name + QStringLiteral(" describes itself other than its tip");
    }
    return faults;
}

// The caption that names a box for assistive technology: a label whose buddy it is.
QStringList captionsOf(QWidget *control)
{
    QStringList captions;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return captions;
    // Qt can give other objects than labels here, such as a group box around the control. The cast
    // and the buddy test keep only a QLabel tied to this very control, so a box can't pass on the
    // strength of its group's title.
    for (const auto &[other, relation] : face->relations(QAccessible::Label)) {
        auto *caption = qobject_cast<QLabel *>(other->object());
        if ((relation & QAccessible::Label) && caption && caption->buddy() == control)
            captions << other->text(QAccessible::Name);
    }
    return captions;
}

// Every combo box and spin box of the window named by its caption label.
QStringList unnamedBoxes(QWidget *top)
{
    QStringList faults;
    for (QWidget *w : controlsOf(top)) {
        // List and text boxes are passed over here, so a test that cares about their captions has
        // to ask captionsOf itself.
        if (!qobject_cast<QComboBox *>(w) && !qobject_cast<QAbstractSpinBox *>(w))
            continue;
        const QStringList captions = captionsOf(w);
        // Exactly one caption with text is wanted: two labels with the same buddy are as much a
        // fault as none. The size is tested first, so captions[0] is read only when it exists.
        if (captions.size() != 1 || captions[0].isEmpty())
            faults << w->objectName() + QStringLiteral(" is named by ") +
                          captions.join(QStringLiteral(", "));
    }
    return faults;
}
} // namespace

TEST(UserChoice, EveryChangeByTheUserRunsTheHandlerOnceAndCodeRunsNothing)
{
    // No layout places the three buttons, so they lie on top of one another. That does no harm,
    // because QTest sends the mouse events straight to the widget it is given.
    QWidget parent;
    auto *a = new QRadioButton(QStringLiteral("a"), &parent);
    auto *b = new QRadioButton(QStringLiteral("b"), &parent);
    auto *box = new QCheckBox(QStringLiteral("box"), &parent);
    parent.show();
    int ranA = 0, ranB = 0, ranBox = 0;
    onUserChoice(a, [&] { ++ranA; });
    onUserChoice(b, [&] { ++ranB; });
    onUserChoice(box, [&] { ++ranBox; });
    setTickQuietly(a, true);
    EXPECT_EQ(ranA, 0); // code
    // The point is near the left edge at half height, on the button's mark. A radio button or
    // check box answers only on its mark and text, so a click in the middle of a wide one could
    // miss.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
    EXPECT_EQ(ranB, 1);
    EXPECT_EQ(ranA, 0); // unticked by the choice of b: nothing to do
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(4, b->height() / 2));
    EXPECT_EQ(ranB, 2); // a click on the chosen option applies it once more
    toggleByAccessibility(a);
    EXPECT_EQ(ranA, 1);
    // Lets the event loop run, so that anything left waiting by the toggle is dealt with before
    // the click that is counted next.
    QTest::qWait(1);
    QTest::mouseClick(a, Qt::LeftButton, Qt::NoModifier, QPoint(4, a->height() / 2));
    EXPECT_EQ(ranA, 2);
    // Three rounds of three ways to change the tick, by mouse, by assistive technology and by the
    // space bar, make the 9 runs expected below. A way that ran the handler twice, or not at all,
    // would shift the total.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        toggleByAccessibility(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    EXPECT_EQ(ranBox, 9);
    // Negating the present state makes sure that the tick really changes. Setting the value it
    // already has would prove nothing about quietness.
    setTickQuietly(box, !box->isChecked());
    EXPECT_EQ(ranBox, 9);
}

TEST_F(AccessWindowTest, TogglesOfAssistiveTechnologyRunTheHandlers)
{
    toggleByAccessibility(find("optgrf_2"));
    // The canvas and the stored state are both checked: a tick that only moved the mark on the
    // screen would leave them at the old size.
    EXPECT_EQ(window->lcdCanvas().image().size(), QSize(128, 32));
    EXPECT_EQ(ws().sizeIndex, 2);
    toggleByAccessibility(find("Option2_0"));
    // isHidden tells whether the widget itself was hidden, so the answer doesn't hang on whether
    // its parents are on the screen.
    EXPECT_TRUE(find("LCD")->isHidden());
    EXPECT_EQ(ws().matrixMode, 0);
    toggleByAccessibility(find("Option2_1"));
    EXPECT_FALSE(find("LCD")->isHidden());
    toggleByAccessibility(find("Check1"));
    EXPECT_TRUE(ws().eepromLoad);
    EXPECT_EQ(find<QPushButton>("Command16")->text(), QStringLiteral("Load Eeprom"));
    // Ticking Check2 must also take back what Check1 did. The stored flag is checked as well as
    // the tick, since unticking by code alone runs no user handler.
    toggleByAccessibility(find("Check2"));
    EXPECT_FALSE(ws().eepromLoad);
    EXPECT_FALSE(find<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(find("eepdisp")->isEnabled());
    EXPECT_FALSE(find("Command16")->isEnabled());
    // The second toggle unticks Check2, and the two buttons swap back: at each moment of this
    // sequence one of them is enabled and the other is not.
    toggleByAccessibility(find("Check2"));
    EXPECT_TRUE(find("Command16")->isEnabled());
    EXPECT_FALSE(find("eepdisp")->isEnabled());
    // One toggle has to leave it unticked, so this also relies on chkinvert being ticked up to
    // here.
    toggleByAccessibility(find("chkinvert"));
    EXPECT_FALSE(find<QCheckBox>("chkinvert")->isChecked());
}

TEST_F(AccessWindowTest, EveryGroupIsAnnouncedByItsOwnCaption)
{
    for (QGroupBox *group : window->findChildren<QGroupBox *>()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(group);
        ASSERT_NE(face, nullptr);
        // The object name is added to the message because the loop covers all groups, and two
        // captions that differ don't tell which frame they belong to.
        EXPECT_EQ(face->text(QAccessible::Name), group->title())
            << group->objectName().toStdString();
    }
    click("Check1"); // the send frame's caption changes: so does its name
    QAccessibleInterface *frame7 = QAccessible::queryAccessibleInterface(find("Frame7"));
    // The match is exact, and the two blanks before I2C belong to the caption. Tidying the caption
    // in the window breaks this line.
    EXPECT_EQ(frame7->text(QAccessible::Name), QStringLiteral("Directly load  I2C Eeprom"));
}

TEST_F(AccessWindowTest, TextBoxesGiveBackTheCharactersTheyWereGiven)
{
    // A plain Qt text document would not give these back: its toPlainText turns the no-break space
    // into a blank and the line separator U+2028 into a newline, and CR LF doesn't survive as a
    // pair.
    const QString given = QStringLiteral("a\u00A0b\u2028c\r\nd");
    find<TextBox>("Text3")->setText(given);
    click("Command11"); // Copy
    EXPECT_EQ(host.clipboard, given);
    // From the PIC: a no-break space (byte A0) stays one.
    openPort();
    // The escape ends at y because y is no hex digit. With a letter from a to f in that place the
    // compiler would read it as part of the number.
    pty.writeMaster("x\xA0y");
    ASSERT_TRUE(waitFor([&] { return text("Text1").endsWith(QStringLiteral("x\u00A0y")); }));
}

TEST_F(AccessWindowTest, OnlyKeysThatMakeACharacterGoOut)
{
    openPort();
    VirtualPic pic(pty.masterFd());
    pic.start();
    auto *box = find<TextBox>("Text2");
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Tab);
    // Tab may have moved the focus to the next control, so it is put back before the remaining
    // keys.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Space);
    QTest::qWait(20);
    pic.stopWhenQuiet();
    // Four of the nine keys make a character: A gives a, Return gives CR, Backspace gives 08 and
    // Space gives a blank. Delete, Tab, Ctrl+C, Alt+X and Left must add nothing, not even a zero
    // byte.
    EXPECT_EQ(pic.received(), QByteArray("a\r\x08 "));
    EXPECT_FALSE(text("Text2").contains(u'\t'));
}

TEST_F(AccessWindowTest, WhatTheDeviceSentLastShowsBeforeItsLoss)
{
    openPort();
    // The last words are in the program's hands when the device goes, before any poll.
    auto *poll = window->findChild<QTimer *>(QStringLiteral("Timer1"));
    // With the timer stopped, the bytes and the hang-up both happen between two polls. The first
    // poll after the restart then meets them together, and must show the text before it reports
    // the loss.
    poll->stop();
    pty.writeMaster("bye\r");
    QTest::qWait(30);
    pty.closeMaster();
    QTest::qWait(30);
    poll->start();
    ASSERT_TRUE(waitFor([&] { return !window->serialPort().isOpen(); }));
    // The device sent a bare CR, yet the window holds a full line end, CR LF.
    EXPECT_TRUE(text("Text1").contains(QLatin1String("bye\r\n")));
    // Asserted rather than expected, because the next line reads messages[0] and would run past an
    // empty list.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(
        host.messages[0].text.startsWith(QLatin1String("The serial port stopped working: ")));
}

TEST_F(AccessWindowTest, AnOpenFailureKeepsItsTextAndGivesTheReason)
{
    // Port 2 is pointed at a path that doesn't exist, so the open fails in the system itself, and
    // the detail checked below comes from a real error.
    host.ports.setDevice(2, QStringLiteral("/dev/tavrel-no-such-port"));
    click("Option1_1");
    click("cmdcomm");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].text, QStringLiteral("Error opening Comm:2"));
    EXPECT_FALSE(host.messages[0].detail.isEmpty());
    // dialout is the group that may use serial ports on many Linux systems. Advice about it helps
    // only when permission is denied; for a missing device it would send the user the wrong way.
    EXPECT_TRUE(
        openFailureDetail(QStringLiteral("Permission denied")).contains(QLatin1String("dialout")));
    EXPECT_FALSE(openFailureDetail(QStringLiteral("No such file or directory"))
                     .contains(QLatin1String("dialout")));
}

TEST_F(AccessWindowTest, TheToolRowStaysPutWhileDrawing)
{
    QWidget *font = find("cmdfont");
    QWidget *invert = find("chkinvert");
    // Places are taken relative to the window, not to the parent. A row that moved as a whole
    // would leave its children's own positions unchanged.
    const QPoint fontAt = font->mapTo(window.get(), QPoint());
    const QPoint invertAt = invert->mapTo(window.get(), QPoint());
    press(QPointF(10.5, 10.5));
    // Qt posts layout changes as events. Without this call the places would be read before a shift
    // had been carried out, and the test would pass for nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(font->mapTo(window.get(), QPoint()), fontAt);
    EXPECT_EQ(invert->mapTo(window.get(), QPoint()), invertAt);
    release(QPointF(10.5, 10.5));
    QCoreApplication::processEvents();
    EXPECT_EQ(invert->mapTo(window.get(), QPoint()), invertAt);
}

TEST_F(AccessWindowTest, TheStartAddressIsLegibleInEveryState)
{
    auto *address = find<QLineEdit>("eeprom");
    auto contrast = [&] {
        const QPalette p = address->palette();
        // A palette keeps separate colours for disabled widgets, so the group must follow the
        // state. Reading the active colours of a greyed-out field would measure something that
        // isn't on the screen.
        const QPalette::ColorGroup g = address->isEnabled() ? QPalette::Active : QPalette::Disabled;
        // Lightness runs from 0 to 255: black on white gives 255, while mid grey 128 on white
        // gives 127 and still passes the limit of 100.
        return std::abs(p.color(g, QPalette::Text).lightness() -
                        p.color(g, QPalette::Base).lightness());
    };
    EXPECT_GE(contrast(), 100) << "at start-up";
    click("Check1");
    EXPECT_GE(contrast(), 100) << "in load mode";
    click("Check1");
    EXPECT_GE(contrast(), 100) << "after leaving a mode";
    // Qt's own default limit for a line edit is 32767 characters, so this holds only if the limit
    // has been raised on purpose.
    EXPECT_EQ(find<QLineEdit>("Text4")->maxLength(), std::numeric_limits<int>::max());
}

TEST_F(AccessWindowTest, TheBusyPointerCoversTheWholeApplicationDuringASend)
{
    prepareBlankSend(QStringLiteral("10"));
    // Queued before the click, because the question is asked while the click is being handled.
    host.confirmAnswers.enqueue(true); // OK to the warning of a delay the PIC needs whole
    click("Command16");
    ASSERT_TRUE(window->isSending());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    ASSERT_TRUE(waitUntilIdle());
    // Qt stacks override cursors, so null here means that each one set during the send was also
    // restored. One left over would keep the whole application looking busy.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(AccessWindowTest, ASpeedTheOpenPortRefusesLeavesTheOneItRuns)
{
    host.refusedBaud = 1200;
    // The old window is destroyed first on purpose. Assigning the new one directly would build it
    // while the old one still existed.
    window.reset(); // the port is made with the window
    window = std::make_unique<MainWindow>(host);
    window->show();
    openPort();
    find<QListWidget>("List1")->setCurrentRow(4); // 1200,n,8,1
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].text.contains(QLatin1String("1200")));
    // The label and the port are checked apart: either could have gone on to 1200 while the other
    // stayed at 19200.
    EXPECT_EQ(caption("Label2"), QStringLiteral("19200,n,8,1"));
    EXPECT_EQ(window->serialPort().getSettings(), QStringLiteral("19200,n,8,1"));
    EXPECT_TRUE(window->serialPort().isOpen());
}

TEST_F(AccessWindowTest, EveryControlSaysWhatItDoesAndWhyItIsGreyedOut)
{
    struct State
    {
        const char *name;
        std::function<void()> enter;
        const char *control; // a control that is greyed out, and why
        const char *why;
    };
    // Declared before the table because the entries refer to it by reference, and it must live
    // until the loop has run them.
    QTemporaryDir dir;
    // The states are steps of one session on one window, not separate cases: each starts from
    // where the one before left off, and an empty enter looks at the same state again. Moving or
    // removing an entry changes what the later ones meet.
    const State states[] = {
        {"at start-up", [] {}, "Command16", "Reformat For Output first."},
        {"at start-up", [] {}, "Command4", "Open the port first."},
        {"at start-up", [] {}, "Command12", "Convert or Restore first."},
        {"at start-up", [] {}, "Command15", "Convert first: it works once on each conversion."},
        {"at start-up", [] {}, "eeprom", "Tick Load or Display first."},
        {"after a Save and Load",
         [&] {
             // Saving the canvas and loading the same file brings about the state with a loaded
             // picture, without a picture kept beside the tests.
             saveCanvas(dir.filePath(QStringLiteral("a.bmp")));
             load(dir.filePath(QStringLiteral("a.bmp")));
         },
         "optgrf_3", "The LCD size is fixed by the loaded picture until Clear."},
        {"after a Load", [] {}, "chkinvert", "It is fixed by the last Load until Erase or Clear."},
        {"after Convert", [&] { click("Command9"); }, "Check1",
         "Convert has fixed it: Clear the canvas to change it."},
        {"in EEPROM display mode",
         [&] {
             click("Command15");
             click("Check2");
         },
         "Command16", "The EEPROM Display mode is chosen: press Display, or untick it first."},
        {"after Clear",
         [&] {
             click("Command5");
             click("Check2");
         },
         nullptr, nullptr},
    };
    for (const State &state : states) {
        state.enter();
        // Each state is checked over all controls, not just the one named in the entry, so a
        // reason left behind on a control that has become enabled again is found too.
        const QStringList faults = unexplained(window.get(), window->menuBar());
        EXPECT_TRUE(faults.isEmpty()) << state.name << ":\n" << faults.join(u'\n').toStdString();
        // The last entry names no control: after Clear only the general rule is checked.
        if (state.control) {
            EXPECT_FALSE(find(state.control)->isEnabled()) << state.control;
            // The ". " in front makes the reason a sentence of its own after the one that says
            // what the control does. A tip holding only the reason would fail.
            EXPECT_TRUE(find(state.control)->toolTip().endsWith(". " + QLatin1String(state.why)))
                << state.name << ": " << find(state.control)->toolTip().toStdString();
        }
    }
    EXPECT_TRUE(find("optgrf_3")->toolTip().startsWith(QLatin1String("An LCD of 256 x 128")));
    EXPECT_TRUE(find("Option1_0")->toolTip().contains(pty.slavePath()));

    // While a send holds the line, everything that could change it says so.
    prepareBlankSend(QStringLiteral("200"));
    click("Command16");
    // Asserted because everything up to the Cancel is about a send that is under way; without one,
    // the tips would rightly give other reasons.
    ASSERT_TRUE(window->isSending());
    const QStringList faults = unexplained(window.get(), window->menuBar());
    EXPECT_TRUE(faults.isEmpty()) << "during a send:\n" << faults.join(u'\n').toStdString();
    for (const char *locked : {"Command9", "txthead", "Text3", "cmdcomm", "Command11"})
        EXPECT_TRUE(find(locked)->toolTip().endsWith(
            QLatin1String(". A send holds the line: wait for its end, or press Cancel or Esc.")))
            << locked << ": " << find(locked)->toolTip().toStdString();
    click("cmdCancelSend");
    ASSERT_TRUE(waitUntilIdle());
    // Once the line is free the reason must go again: a tip still ending in the full stop on an
    // enabled control would be reported here.
    EXPECT_TRUE(unexplained(window.get(), window->menuBar()).isEmpty());
}

TEST_F(AccessWindowTest, EveryBoxIsNamedByItsCaption)
{
    EXPECT_TRUE(unnamedBoxes(window.get()).isEmpty())
        << unnamedBoxes(window.get()).join(u'\n').toStdString();
    EXPECT_EQ(captionsOf(find("cboPreset")), QStringList(QStringLiteral("Preset")));
    EXPECT_EQ(captionsOf(find("spnPerLine")), QStringList(QStringLiteral("Bytes per line")));
    EXPECT_EQ(captionsOf(find("Combo1")), QStringList(QStringLiteral("Drawing Pen Size")));

    click("cmdpreview");
    auto *preview = find<PreviewWindow>("frmPreview");
    EXPECT_TRUE(unnamedBoxes(preview).isEmpty()) << unnamedBoxes(preview).join(u'\n').toStdString();
    EXPECT_EQ(captionsOf(find("cboColours")), QStringList(QStringLiteral("Colours")));

    QTemporaryDir dir;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const QString png = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(png));
    // The file answer and the script for the dialog are both queued before the click, as they are
    // used while it is being handled.
    host.openAnswers.enqueue({png, 0});
    QStringList dialogFaults;
    int boxes = 0;
    // The script runs while the dialog is open and only collects into the variables outside. They
    // are judged after the click, when the dialog has done its work.
    host.dialogScripts.enqueue([&](QDialog &d) {
        dialogFaults = unnamedBoxes(&d);
        for (QWidget *w : controlsOf(&d))
            boxes += qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
    });
    click("cmdimport");
    // This count also shows that the script ran at all. Without it, a dialog that never opened
    // would leave dialogFaults empty and pass.
    EXPECT_GE(boxes, 6); // fit, rotate, flip, threshold, dither, tone
    EXPECT_TRUE(dialogFaults.isEmpty()) << dialogFaults.join(u'\n').toStdString();
}

TEST_F(AccessWindowTest, EveryTextWindowIsNamedByItsCaption)
{
    EXPECT_EQ(captionsOf(find("Text3")), QStringList(QStringLiteral("Output Window")));
    EXPECT_EQ(captionsOf(find("Text2")), QStringList(QStringLiteral("Transmit Window")));
    EXPECT_EQ(captionsOf(find("Text1")), QStringList(QStringLiteral("Receive Window")));
}

TEST_F(AccessWindowTest, EveryWindowOfOursIsAWindowToAssistiveTechnology)
{
    installWindowRoles();
    installWindowRoles(); // once is enough; again changes nothing
    click("cmdpreview");
    // All four windows are opened first and looked up afterwards, so each has to stay open beside
    // the others rather than hold up the program until it is closed.
    window->findChild<QAction *>(QStringLiteral("mnuFontTable"))->trigger();
    window->findChild<QAction *>(QStringLiteral("mnuStart"))->trigger();
    window->findChild<QAction *>(QStringLiteral("mnuAbout"))->trigger();
    for (const char *name : {"frmPreview", "frmFontTable", "frmGuide", "frmAbout"}) {
        QWidget *top = find(name);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(top);
        ASSERT_NE(face, nullptr) << name;
        EXPECT_EQ(face->role(), QAccessible::Window) << name;
        EXPECT_EQ(face->text(QAccessible::Name), top->windowTitle()) << name;
        EXPECT_GT(face->childCount(), 0) << name; // its controls are reached through it
    }
    // The toolkit's own windows keep what the toolkit makes of them.
    QAccessibleInterface *main = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->role(), QAccessible::Window);
    QMenu *menu = window->menuBar()->actions().last()->menu();
    ASSERT_NE(menu, nullptr);
    // A menu is a top-level widget as well, so a rule that made a window of everything without a
    // parent window would show here as a wrong role.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(menu)->role(), QAccessible::PopupMenu);
}

TEST_F(AccessWindowTest, TheFontTableSaysWhatEveryControlDoesAndNamesEveryBox)
{
    window->findChild<QAction *>(QStringLiteral("mnuFontTable"))->trigger();
    auto *fonts = find<FontTableWindow>("frmFontTable");
    EXPECT_TRUE(unnamedBoxes(fonts).isEmpty()) << unnamedBoxes(fonts).join(u'\n').toStdString();
    EXPECT_EQ(captionsOf(find("spnFontSize")), QStringList(QStringLiteral("Size (px)")));
    EXPECT_EQ(captionsOf(find("cboFontPreset")), QStringList(QStringLiteral("Preset")));
    EXPECT_TRUE(unexplained(fonts).isEmpty()) << unexplained(fonts).join(u'\n').toStdString();

    // Greyed out, each says why.
    find<QRadioButton>("optProportional")->click();
    find<QRadioButton>("optCharText")->click();
    find<QLineEdit>("txtCharText")->clear();
    // Checked before the tips are read again: if these four were still enabled, the next check
    // could pass without having met one reason.
    for (const char *greyed : {"spnFixedWidth", "txtCharRanges", "cmdFontCopy", "cmdFontSave"})
        EXPECT_FALSE(find(greyed)->isEnabled()) << greyed;
    EXPECT_TRUE(unexplained(fonts).isEmpty()) << unexplained(fonts).join(u'\n').toStdString();
}
