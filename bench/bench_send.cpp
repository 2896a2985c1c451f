// A paced Send to LCD through the window over a pseudo-terminal, with the default
// settings (240 x 64, buffer 32, wait character "]") and a transmit delay of 20 ms (the
// default) or 5 ms, against the least time the pauses allow: wait characters x delay.
#include "app/mainwindow.h"
#include "benchmain.h"
#include "canvas/bitmapfile.h"
#include "ptypair.h"
#include "scriptedhost.h"
#include "virtualpic.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
void clickButton(MainWindow &w, const char *name)
{
    auto *b = w.findChild<QAbstractButton *>(QLatin1String(name));
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
}

void BM_SendToLcd240x64(benchmark::State &state)
{
    const int delayMs = int(state.range(0));
    PtyPair pty;
    ScriptedHost host;
    host.ports.setDevice(1, pty.slavePath());
    MainWindow window(host);
    window.show();

    // A loaded 240 x 64 picture, converted and reformatted with the default settings.
    QTemporaryDir dir;
    QImage image(240, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 240; ++x)
        image.setPixel(x, (x * 5) % 64, qRgb(0, 0, 0));
    const QString path = dir.filePath(QStringLiteral("p.bmp"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(canvas::encodeOneBitBitmap(image));
    f.close();
    host.openAnswers.enqueue({path, 0});
    clickButton(window, "Command10");
    clickButton(window, "Command9");
    clickButton(window, "Command15");
    clickButton(window, "cmdcomm");
    pty.closeSlave();
    window.findChild<QLineEdit *>(QStringLiteral("xmitdelay"))->setText(QString::number(delayMs));
    const QString sendText = window.workspace().sendText;
    const auto waits = sendText.count(u']');
    const double leastMs = double(waits) * delayMs;

    double totalMs = 0;
    double startUs = 0, endUs = 0;
    for (auto _ : state) {
        VirtualPic pic(pty.masterFd());
        pic.start();
        host.portLog->events.clear();
        // The window repaints after the last send before a person would click again.
        QTest::qWait(100);
        const auto start = std::chrono::steady_clock::now();
        clickButton(window, "Command16");
        // The send runs in the event loop; it ends in the event after which this returns.
        while (window.isSending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto end = std::chrono::steady_clock::now();
        pic.stopWhenQuiet(std::chrono::milliseconds(50));
        if (pic.received().size() != sendText.size() + 1)
            state.SkipWithError("the virtual PIC did not receive the whole text");
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        if (!host.portLog->events.empty()) {
            startUs =
                std::chrono::duration<double, std::micro>(host.portLog->events.front().at - start)
                    .count();
            endUs = std::chrono::duration<double, std::micro>(end - host.portLog->events.back().at)
                        .count();
        }
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["characters"] = double(sendText.size() + 1);
    state.counters["waits"] = double(waits);
    state.counters["least_ms"] = leastMs;
    state.counters["ratio"] = totalMs / double(state.iterations()) / leastMs;
    // Where the time beyond the pauses goes: how much longer than the delay each pause
    // was, and how long the line took from a write until it was found empty.
    const std::vector<double> pauses = host.portLog->pausesBefore(u']');
    double over = 0;
    for (double p : pauses)
        over += p - delayMs;
    state.counters["pause_over_us"] = pauses.empty() ? 0 : over / double(pauses.size()) * 1000;
    double drainSum = 0;
    int drains = 0;
    std::optional<PortLog::Clock::time_point> lastWrite;
    for (const PortLog::Event &e : host.portLog->events) {
        if (!e.drained) {
            lastWrite = e.at;
        } else if (lastWrite) {
            drainSum += std::chrono::duration<double, std::micro>(e.at - *lastWrite).count();
            ++drains;
            lastWrite.reset();
        }
    }
    state.counters["write_to_quiet_us"] = drains ? drainSum / drains : 0;
    state.counters["start_us"] = startUs;
    state.counters["end_us"] = endUs;
    // On a real line at 19200 baud the characters add their own time.
    state.counters["line_least_ms"] = leastMs + double(sendText.size() + 1) * 10.0 / 19200 * 1000;
}

BENCHMARK(BM_SendToLcd240x64)
    ->Arg(20)
    ->Arg(5)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
