#pragma once

#include "app/widgets/textbox.h"
#include "ptypair.h"
#include "virtualpic.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <chrono>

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

    // What a click on a send button put on the line, taken apart by the virtual PIC,
    // and how long the send held the line.
    struct Capture
    {
        QByteArray bytes;
        VirtualPic::Reception reception;
        double tookMs = 0;
    };
    Capture sendAndCapture(const char *button, QChar wait = u']')
    {
        VirtualPic pic(pty.masterFd());
        pic.start();
        host.portLog->events.clear();
        const auto start = PtyPair::Clock::now();
        click(button);
        EXPECT_TRUE(waitUntilIdle()) << "the send did not end";
        Capture c;
        c.tookMs = std::chrono::duration<double, std::milli>(PtyPair::Clock::now() - start).count();
        pic.stopWhenQuiet();
        c.bytes = pic.received();
        c.reception = pic.parse(wait);
        return c;
    }

    // Starts a prepared "Send to LCD" and pulls the device away 80 ms into it (the PIC
    // stops, the far end closes); true once the send has ended and the port has closed.
    bool sendWhileTheDeviceGoes(int ms = 30000)
    {
        prepareBlankSend(QStringLiteral("20"));
        VirtualPic pic(pty.masterFd());
        pic.start();
        QObject scope; // a timer that has not fired by the return dies with it
        QTimer::singleShot(80, &scope, [&] {
            pic.stopWhenQuiet(std::chrono::milliseconds(0));
            pty.closeMaster();
        });
        click("Command16");
        return waitUntilIdle(ms) && waitFor([this] { return !window->serialPort().isOpen(); });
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
