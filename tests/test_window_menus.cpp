/*
 * Triggers the menu commands and help buttons and examines what they bring up. Messages and quits
 * are recorded by `host`, while the help, guide and about windows are real children of the main
 * window and are found there by object name or type. Those commands are triggered twice in a row,
 * since a second call has to reuse the window already open. The last test needs no main window: it
 * builds the message box itself and measures its label.
 */
#include "app/appinfo.h"
#include "app/guidewindow.h"
#include "app/helptext.h"
#include "app/host/desktophost.h"
#include "app/widgets/textbox.h"
#include "linkfixture.h"
#include "qtprint.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Searches the whole window by object name, so a command can be triggered without opening its
// menu. The result is null for an unknown name, so callers have to pass one that exists.
QAction *menu(MainWindow &w, const char *name)
{
    return w.findChild<QAction *>(QLatin1String(name));
}
} // namespace

using MenuTest = LinkWindowTest;

// The quit is only counted by `host`, so the window lives on and Exit can be tried twice: first
// with the port closed, then with it open.
TEST_F(MenuTest, ExitClosesAnOpenPortFirstAndQuitsWithoutAsking)
{
    menu(*window, "mnuExit")->trigger();
    EXPECT_EQ(host.quits, 1);
    EXPECT_TRUE(host.messages.isEmpty());
    openPort();
    menu(*window, "mnuExit")->trigger();
    EXPECT_FALSE(window->serialPort().isOpen());
    EXPECT_EQ(host.quits, 2);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(MenuTest, QuickHelpHasElevenLines)
{
    click("qkhlp");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].title, QStringLiteral("Tavrel 2"));
    EXPECT_EQ(host.messages[0].buttons, QStringList({"OK"}));
    const QStringList lines = host.messages[0].text.split(QStringLiteral("\r\n"));
    // An ASSERT, because the lines up to index 10 are read below.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("1: Select LCD size"));
    EXPECT_EQ(lines[6],
              QStringLiteral("   at the location you want the text and press PLACE TEXT"));
    EXPECT_EQ(lines[10], QStringLiteral("   BEFORE you click the CONVERT button"));
    EXPECT_FALSE(host.messages[0].text.endsWith(QLatin1String("\r\n")));
}

// Follows one help window through its life: a second call adds none, Close destroys it rather than
// hiding it, and the next call builds a new one.
TEST_F(MenuTest, HelpTwiceGivesOneWindowWithTheHelpText)
{
    menu(*window, "mnuHelp")->trigger();
    menu(*window, "mnuHelp")->trigger();
    const QList<QWidget *> helps = window->findChildren<QWidget *>(QStringLiteral("frmHelp"));
    ASSERT_EQ(helps.size(), 1);
    QWidget *help = helps[0];
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Tavrel Help"));
    EXPECT_TRUE(help->isVisible());
    const QString text = help->findChild<TextBox *>(QStringLiteral("Text1"))->text();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QStringLiteral("Some Brief Beta Instructions"));
    EXPECT_EQ(lines[15], QStringLiteral("Any comments and or suggestions are welcome! - ") +
                             QString::fromLatin1(kContactAddress));
    EXPECT_FALSE(text.contains(QLatin1String("To Be Implemented")));
    auto *close = help->findChild<QPushButton *>(QStringLiteral("Command1"));
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    QTest::mouseClick(close, Qt::LeftButton);
    // A deferred delete waits for control to return to an event loop, which doesn't happen inside
    // a test body. Without this call the closed window would still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->findChildren<QWidget *>(QStringLiteral("frmHelp")).isEmpty());
    menu(*window, "mnuHelp")->trigger(); // loaded again, with the text again
    // Looked up by way of frmHelp, because the main window has a Text1 of its own.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("frmHelp"))
                  ->findChild<TextBox *>(QStringLiteral("Text1"))
                  ->text(),
              helpWindowText());
}

// The guide has to agree with the running program, so the settings file name and the keys are
// taken from the program and not written out here.
TEST_F(MenuTest, GettingStartedShowsTheRoadAndWhereTheSettingsAreKept)
{
    menu(*window, "mnuStart")->trigger();
    menu(*window, "mnuStart")->trigger();
    const QList<GuideWindow *> guides = window->findChildren<GuideWindow *>();
    ASSERT_EQ(guides.size(), 1);
    EXPECT_EQ(guides[0]->windowTitle(), QStringLiteral("Getting Started"));
    EXPECT_TRUE(guides[0]->isVisible());
    const QString text = guides[0]->text();
    for (const QString &part :
         {QStringLiteral("Import..."), QStringLiteral("Reformat For Output"),
          QStringLiteral("Send to LCD"), QStringLiteral("I2C EEPROM"),
          QStringLiteral("tavrel-convert -s 128x64 -m vertical --preset c --per-line 16"),
          QStringLiteral("Start With My Last Settings"), host.settings().fileName()})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    // Every key of the Edit and View commands, as the menus take them.
    for (const char *name : {"actUndo", "actRedo", "actZoomIn", "actZoomOut", "actFit"}) {
        const QAction *command = window->findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(command, nullptr) << name;
        // A command may have several keys, and each has to appear in the form the platform shows
        // it.
        for (const QKeySequence &key : command->shortcuts())
            EXPECT_TRUE(text.contains(key.toString(QKeySequence::NativeText))) << name;
    }
    // Named outright, as the loop above only asks for the keys a command has and would pass if
    // this one were missing from both.
    EXPECT_TRUE(text.contains(QStringLiteral("Ctrl+Y")));
}

// The window must not block the main one, and calling it twice gives one window. Its labels are
// checked for exact text only where name and version stand; the longer ones just have to hold
// something.
TEST_F(MenuTest, AboutWindow)
{
    menu(*window, "mnuAbout")->trigger();
    menu(*window, "mnuAbout")->trigger();
    const QList<QWidget *> abouts = window->findChildren<QWidget *>(QStringLiteral("frmAbout"));
    ASSERT_EQ(abouts.size(), 1);
    QWidget *about = abouts[0];
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Tavrel 2"));
    EXPECT_FALSE(about->isModal());
    // Searches from the about window, since names such as Label2 also occur in the main window.
    auto label = [about](const char *name) {
        return about->findChild<QLabel *>(QLatin1String(name))->text();
    };
    EXPECT_EQ(label("lblTitle"), QStringLiteral("Tavrel 2"));
    EXPECT_EQ(label("lblVersion"), QStringLiteral("Version 0.9.6"));
    for (const char *name : {"lblDescription", "lblDisclaimer", "Label1", "Label2", "Label3"})
        EXPECT_FALSE(label(name).isEmpty()) << name;
    EXPECT_FALSE(about->findChild<QLabel *>(QStringLiteral("picIcon"))->pixmap().isNull());
    EXPECT_EQ(about->findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(),
              QStringLiteral("OK"));
    auto *sysInfo = about->findChild<QPushButton *>(QStringLiteral("cmdSysInfo"));
    EXPECT_EQ(sysInfo->text(), QStringLiteral("&System Info..."));

    host.startSucceeds = false; // whether a tool is found or fails to start: one message
    QTest::mouseClick(sysInfo, Qt::LeftButton);
    EXPECT_EQ(host.messageTexts(), QStringList({"System Information Is Unavailable At This Time"}));
}

// The text must not be wrapped, as its lines are broken by hand and some begin with blanks to line
// up under the one before.
TEST(MessageBox, TheQuickHelpLinesStandAsWritten)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(nullptr, quickHelpText(), QString());
    box->show();
    // The label has its final size only after the events of showing the box have been handled.
    QCoreApplication::processEvents();
    // This is the name Qt itself gives to the text label of a message box.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    int widest = 0;
    for (const QString &line : quickHelpText().split(QStringLiteral("\r\n")))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    // The label has to be as wide as its longest line, measured in the label's own font.
    EXPECT_GE(label->contentsRect().width(), widest);
    // Eleven lines, no more: none is wrapped.
    EXPECT_LT(label->height(), label->fontMetrics().lineSpacing() * 12);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tavrel 2"));
}
