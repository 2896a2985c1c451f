#pragma once

#include "app/import/importreading.h"
#include "app/mainwindow.h"
#include "app/panels/canvaspanel.h"
#include "app/panels/canvasview.h"
#include "canvas/lcdcanvas.h"
#include "scriptedhost.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// Builds the main window on a scripted host and finds its controls by name, so a test
// can work the window as a person does.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>(host);
        window->show();
    }
    void TearDown() override { window.reset(); }

    // The control of that name; a missing one fails the test with its name (the
    // exception ends the test, not the whole run).
    template <typename T = QWidget> T *find(const char *name) const
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            throw std::runtime_error(std::string("no control named ") + name + " of type " +
                                     T::staticMetaObject.className());
        return w;
    }

    // Clicks a button (or check box or option) with the mouse, as a person would.
    // Import reads its picture off the window's thread: a click that starts reading one
    // returns once it is read, the import dialog has run and the window that was active
    // is again. A reading's box that showed took the activation while it stood; a window
    // manager gives it back when the box goes, the offscreen platform has none to do so.
    void click(const char *name)
    {
        auto *b = find<QAbstractButton>(name);
        const bool wasActive = QApplication::activeWindow() == window.get();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, clickPoint(b));
        if (!readingPicture())
            return;
        waitUntilRead();
        if (wasActive && QApplication::activeWindow() != window.get()) {
            window->activateWindow();
            waitFor([this] { return QApplication::activeWindow() == window.get(); });
        }
    }

    // Whether a picture is being read for the import dialog.
    bool readingPicture() const
    {
        const auto *reading = window->findChild<ImportReading *>();
        return reading && reading->isReading();
    }
    // Runs the event loop until no picture is being read for Import.
    bool waitUntilRead(int ms = 30000)
    {
        return waitFor([this] { return !readingPicture(); }, ms);
    }

    // Where a person clicks: the box of a check box or option, the middle of a button.
    static QPoint clickPoint(QAbstractButton *b)
    {
        QStyleOptionButton option;
        option.initFrom(b);
        if (qobject_cast<QCheckBox *>(b))
            return b->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, b).center();
        if (qobject_cast<QRadioButton *>(b))
            return b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, b).center();
        return b->rect().center();
    }

    void chooseSize(int index) { click(("optgrf_" + QByteArray::number(index)).constData()); }

    // A mouse event on the canvas at a point given in canvas coordinates.
    void mouseOnCanvas(QEvent::Type type, QPointF canvasPos,
                       Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        auto *view = find<CanvasView>("Picture1");
        const QPointF local = canvasPos * view->pixelSize(); // k screen pixels per LCD pixel
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent event(type, local, view->mapToGlobal(local), button, held, keys);
        QCoreApplication::sendEvent(view, &event);
    }
    void press(QPointF p) { mouseOnCanvas(QEvent::MouseButtonPress, p); }
    void move(QPointF p) { mouseOnCanvas(QEvent::MouseMove, p); }
    void release(QPointF p) { mouseOnCanvas(QEvent::MouseButtonRelease, p); }
    // One dot with the pen: a press and a release at the point.
    void dot(QPointF p)
    {
        press(p);
        release(p);
    }

    // "Load" with the file dialog answering the path (an empty path cancels).
    void load(const QString &path)
    {
        host.openAnswers.enqueue({path, 0});
        click("Command10");
    }
    // "Save" of the canvas to the path.
    void saveCanvas(const QString &path)
    {
        host.saveAnswers.enqueue({path, 0});
        click("Command8");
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
    // Runs the event loop until no send holds the line and the send's end has been
    // dealt with: its completion comes from the event loop just after the line is free.
    bool waitUntilIdle(int ms = 30000)
    {
        const bool idle = waitFor([this] { return !window->isSending(); }, ms);
        QCoreApplication::sendPostedEvents();
        return idle;
    }

    // A snapshot of the workspace fields; const, so that reading a table of it never
    // makes a copy of the table.
    const Workspace ws() const { return window->workspace(); }

    ScriptedHost host;
    std::unique_ptr<MainWindow> window;
};

// The window active and the canvas focused, as a person working the canvas has it:
// shortcuts reach only the active window.
class ActiveWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view()->setFocus();
    }

    CanvasView *view() const { return find<CanvasView>("Picture1"); }
    QSize lcd() const { return {ws().lcdWidth, ws().lcdHeight}; }
    QAction *action(const char *name) const
    {
        auto *a = window->findChild<QAction *>(QLatin1String(name));
        if (!a)
            throw std::runtime_error(std::string("no action named ") + name);
        return a;
    }
    void keys(const QKeySequence &sequence) { QTest::keySequence(window.get(), sequence); }
    void undo() { keys(QKeySequence(Qt::CTRL | Qt::Key_Z)); }
};
