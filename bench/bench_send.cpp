// A paced Send to LCD through the window over a pseudo-terminal, with the default
// settings (240 x 64, buffer 32, wait character "]") and a transmit delay of 20 ms (the
// default) or 5 ms, against the least time the pauses allow: wait characters x delay.
//
// The same send with "Handshake with the PIC" ticked, to a virtual PIC that answers XON
// its PIC delay (5 or 10 ms) after each chunk, against the timed send of the same run.
//
// And how long the sender holds the window's thread in one step, at 1200 baud. A
// pseudo-terminal has no baud rate: it takes every write at once, and tcdrain() on it
// returns at once. So the hold is measured where it happens, as the longest time one
// event of the sender (its timers, the worker's results, its completions) took on the
// window's thread; and the one wait a pseudo-terminal cannot show, a real line's
// hardware buffer emptying (a UART's FIFO of 16 characters: 133 ms at 1200 baud), is
// modelled in the port's drain (ScriptedHost::hardwareBuffer), so that the figure shows
// on which thread that wait lands.
#include "app/mainwindow.h"
#include "benchmain.h"
#include "canvas/bitmapfile.h"
#include "link/picpace.h"
#include "link/transmitter.h"
#include "ptypair.h"
#include "scriptedhost.h"
#include "virtualpic.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {
using Clock = std::chrono::steady_clock;

double usBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// Times every event handled on the window's thread while a watched object is set:
// the longest of all, and the longest of those for the watched object or its children
// (the sender and its timers).
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!s_watched)
            return QApplication::notify(receiver, event);
        // Asked first: the event may delete its receiver.
        const bool sender = receiver == s_watched || receiver->parent() == s_watched;
        const auto start = Clock::now();
        const bool result = QApplication::notify(receiver, event);
        const double us = usBetween(start, Clock::now());
        s_longestEventUs = std::max(s_longestEventUs, us);
        if (sender)
            s_longestSenderUs = std::max(s_longestSenderUs, us);
        return result;
    }

    static void watch(QObject *object)
    {
        s_watched = object;
        s_longestEventUs = s_longestSenderUs = 0;
    }
    static inline QObject *s_watched = nullptr;
    static inline double s_longestEventUs = 0;
    static inline double s_longestSenderUs = 0;
};

void clickButton(MainWindow &w, const char *name)
{
    auto *b = w.findChild<QAbstractButton *>(QLatin1String(name));
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

struct Setting
{
    int sizeIndex = 0; // 240 x 64
    int speedRow = 0;  // 19200,n,8,1
    int hardwareBuffer = 0;
    int delayMs = 20;
    int picDelayRow = 1; // 10 ms
};

// The window with a loaded picture of the size, converted and reformatted with the
// default settings, the port open on the pseudo-terminal at the speed.
struct PreparedSend
{
    explicit PreparedSend(const Setting &s)
    {
        host.ports.setDevice(1, pty.slavePath());
        host.hardwareBuffer = s.hardwareBuffer; // the port is made with the window
        window = std::make_unique<MainWindow>(host);
        window->show();
        const int sizes[][2] = {{240, 64}, {128, 64}, {128, 32}};
        const int w = sizes[s.sizeIndex][0], h = sizes[s.sizeIndex][1];
        clickButton(*window, ("optgrf_" + QByteArray::number(s.sizeIndex)).constData());
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int x = 0; x < w; ++x)
            image.setPixel(x, (x * 5) % h, qRgb(0, 0, 0));
        const QString path = dir.filePath(QStringLiteral("p.bmp"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(canvas::encodeOneBitBitmap(image));
        f.close();
        host.openAnswers.enqueue({path, 0});
        window->findChild<QListWidget *>(QStringLiteral("List3"))->setCurrentRow(s.picDelayRow);
        clickButton(*window, "Command10");
        clickButton(*window, "Command9");
        clickButton(*window, "Command15");
        window->findChild<QListWidget *>(QStringLiteral("List1"))->setCurrentRow(s.speedRow);
        clickButton(*window, "cmdcomm");
        pty.closeSlave();
        window->findChild<QLineEdit *>(QStringLiteral("xmitdelay"))
            ->setText(QString::number(s.delayMs));
        sendText = window->workspace().sendText;
        delayMs = s.delayMs;
    }

    // One Send to LCD, timed from the click until the line is free again; with an
    // answer, the PIC sends XON that long after each chunk.
    double sendOnce(benchmark::State &state,
                    std::optional<std::chrono::milliseconds> xonAfter = std::nullopt)
    {
        VirtualPic pic(pty.masterFd());
        if (xonAfter)
            pic.answerXon(*xonAfter, sendText.toLatin1(), ']');
        pic.start();
        host.portLog->events.clear();
        // The window repaints after the last send before a person would click again.
        QTest::qWait(100);
        TimingApplication::watch(&window->transmitter());
        // A delay shorter than the PIC needs is warned of before the send: OK, as a user
        // who chose it would answer.
        const bool warned =
            piclink::paceWarning(sendText, QStringLiteral("]"), delayMs).has_value();
        if (warned)
            host.confirmAnswers.enqueue(true);
        const auto start = Clock::now();
        clickButton(*window, "Command16");
        clickUs = std::max(clickUs, usBetween(start, Clock::now()));
        // The send runs in the event loop; it ends in the event after which this returns.
        while (window->isSending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto end = Clock::now();
        QCoreApplication::sendPostedEvents(); // its completion
        senderHoldUs = std::max(senderHoldUs, TimingApplication::s_longestSenderUs);
        eventHoldUs = std::max(eventHoldUs, TimingApplication::s_longestEventUs);
        TimingApplication::watch(nullptr);
        pic.stopWhenQuiet(std::chrono::milliseconds(50));
        if (pic.received().size() != sendText.size() + 1)
            state.SkipWithError("the virtual PIC did not receive the whole text");
        if (warned && !host.confirmAnswers.isEmpty())
            state.SkipWithError("the warning of the short delay was not asked");
        if (!host.portLog->events.empty()) {
            startUs = usBetween(start, host.portLog->events.front().at);
            endUs = usBetween(host.portLog->events.back().at, end);
        }
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

    void holdCounters(benchmark::State &state) const
    {
        state.counters["sender_hold_us"] = senderHoldUs;
        state.counters["click_us"] = clickUs;
        state.counters["ui_event_max_us"] = eventHoldUs;
        // The longest wait from a write until the line was found empty, on the worker.
        double longestDrain = 0;
        std::optional<PortLog::Clock::time_point> lastWrite;
        for (const PortLog::Event &e : host.portLog->events) {
            if (!e.drained) {
                lastWrite = e.at;
            } else if (lastWrite) {
                longestDrain = std::max(longestDrain, usBetween(*lastWrite, e.at));
                lastWrite.reset();
            }
        }
        state.counters["write_to_quiet_max_us"] = longestDrain;
    }

    PtyPair pty;
    ScriptedHost host;
    std::unique_ptr<MainWindow> window;
    QTemporaryDir dir;
    QString sendText;
    int delayMs = 0;
    double clickUs = 0, senderHoldUs = 0, eventHoldUs = 0, startUs = 0, endUs = 0;
};

void BM_SendToLcd240x64(benchmark::State &state)
{
    Setting setting;
    setting.delayMs = int(state.range(0));
    PreparedSend send(setting);
    const auto waits = send.sendText.count(u']');
    const double leastMs = double(waits) * setting.delayMs;

    double totalMs = 0;
    for (auto _ : state) {
        const double ms = send.sendOnce(state);
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    const PortLog &log = *send.host.portLog;
    state.counters["characters"] = double(send.sendText.size() + 1);
    state.counters["waits"] = double(waits);
    state.counters["least_ms"] = leastMs;
    state.counters["ratio"] = totalMs / double(state.iterations()) / leastMs;
    // Where the time beyond the pauses goes: how much longer than the delay each pause
    // was, and how long the line took from a write until it was found empty.
    const std::vector<double> pauses = log.pausesBefore(u']');
    double over = 0;
    for (double p : pauses)
        over += p - setting.delayMs;
    state.counters["pause_over_us"] = pauses.empty() ? 0 : over / double(pauses.size()) * 1000;
    double drainSum = 0;
    int drains = 0;
    std::optional<PortLog::Clock::time_point> lastWrite;
    for (const PortLog::Event &e : log.events) {
        if (!e.drained) {
            lastWrite = e.at;
        } else if (lastWrite) {
            drainSum += usBetween(*lastWrite, e.at);
            ++drains;
            lastWrite.reset();
        }
    }
    state.counters["write_to_quiet_us"] = drains ? drainSum / drains : 0;
    state.counters["start_us"] = send.startUs;
    state.counters["end_us"] = send.endUs;
    state.counters["sender_hold_us"] = send.senderHoldUs;
    // On a real line at 19200 baud the characters add their own time.
    state.counters["line_least_ms"] =
        leastMs + double(send.sendText.size() + 1) * 10.0 / 19200 * 1000;
}

BENCHMARK(BM_SendToLcd240x64)
    ->Arg(20)
    ->Arg(5)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The argument is the PIC delay of the header and of the virtual PIC's answer.
void BM_HandshakeSend240x64(benchmark::State &state)
{
    Setting setting;
    const int picDelayMs = int(state.range(0));
    setting.picDelayRow = picDelayMs == 5 ? 0 : 1;
    PreparedSend send(setting);
    QAction *handshake = send.window->findChild<QAction *>(QStringLiteral("mnuHandshake"));
    double timedMs = 0, handshakeMs = 0;
    for (auto _ : state) {
        handshake->setChecked(false);
        timedMs += send.sendOnce(state);
        handshake->setChecked(true);
        const double ms = send.sendOnce(state, std::chrono::milliseconds(picDelayMs));
        handshakeMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    const double n = double(state.iterations());
    const double waits = double(send.sendText.count(u']'));
    state.counters["handshake_ms"] = handshakeMs / n;
    state.counters["timed_ms"] = timedMs / n;
    state.counters["timed_over_handshake"] = timedMs / handshakeMs;
    // The least the PIC's answers allow: each of the pauses, the closing space's
    // included, waits its PIC delay.
    state.counters["answers_least_ms"] = (waits + 1) * picDelayMs;
    state.counters["ratio_to_answers"] = handshakeMs / n / ((waits + 1) * picDelayMs);
}

BENCHMARK(BM_HandshakeSend240x64)
    ->Arg(10)
    ->Arg(5)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A 128 x 32 picture (33 chunks) at 1200 baud and the default delay; the argument is
// the modelled hardware buffer: none (the pseudo-terminal as it is) or a UART's 16.
void BM_SenderHoldAt1200Baud(benchmark::State &state)
{
    Setting setting;
    setting.sizeIndex = 2;
    setting.speedRow = 4; // 1200,n,8,1
    setting.hardwareBuffer = int(state.range(0));
    PreparedSend send(setting);
    for (auto _ : state)
        state.SetIterationTime(send.sendOnce(state) / 1000.0);
    send.holdCounters(state);
}

BENCHMARK(BM_SenderHoldAt1200Baud)
    ->Arg(0)
    ->Arg(16)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<TimingApplication>(argc, argv);
}
