#pragma once

#include "ptypair.h"
#include "textbox.h"
#include "virtualpic.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include <functional>

// The main window with "Com1" on the slave side of a pseudo-terminal.
class LinkWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        host.ports.setDevice(1, pty.slavePath());
        WindowTest::SetUp();
    }

    // Opens the port with the button; afterwards only the program holds the slave.
    void openPort()
    {
        click("cmdcomm");
        ASSERT_TRUE(window->serialPort().isOpen());
        pty.closeSlave();
    }

    // The blank canvas converted to vertical bytes and reformatted, the port open: a
    // full text ready for "Send to LCD" with the given transmit delay.
    void prepareBlankSend(const QString &delay)
    {
        setText("xmitdelay", delay);
        click("Option2_0");
        click("Command9");
        click("Command15");
        openPort();
    }

    // Runs the event loop until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()> &condition, int ms = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    QString text(const char *name) { return find<TextBox>(name)->text(); }
    QString caption(const char *name) { return find<QLabel>(name)->text(); }
    void setText(const char *name, const QString &t) { find<QLineEdit>(name)->setText(t); }
    QColor background(const char *name)
    {
        QWidget *w = find(name);
        return w->palette().color(qobject_cast<QLabel *>(w) ? QPalette::Window : QPalette::Base);
    }

    PtyPair pty;
};
