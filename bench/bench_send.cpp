// A paced Send to LCD through the window over a pseudo-terminal, with the default
// settings (240 x 64, buffer 32, wait character "]", transmit delay 20 ms), against the
// least time the pauses allow: wait characters x delay.
#include "bitmapfile.h"
#include "mainwindow.h"
#include "ptypair.h"
#include "scriptedhost.h"
#include "virtualpic.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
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
    const QString sendText = window.workspace().sendText;
    const auto waits = sendText.count(u']');
    const double leastMs = double(waits) * 20.0;

    double totalMs = 0;
    for (auto _ : state) {
        VirtualPic pic(pty.masterFd());
        pic.start();
        const auto start = std::chrono::steady_clock::now();
        clickButton(window, "Command16");
        const auto end = std::chrono::steady_clock::now();
        pic.stopWhenQuiet(std::chrono::milliseconds(50));
        if (pic.received().size() != sendText.size() + 1)
            state.SkipWithError("the virtual PIC did not receive the whole text");
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["characters"] = double(sendText.size() + 1);
    state.counters["waits"] = double(waits);
    state.counters["least_ms"] = leastMs;
    state.counters["ratio"] = totalMs / double(state.iterations()) / leastMs;
    // On a real line at 19200 baud the characters add their own time.
    state.counters["line_least_ms"] = leastMs + (sendText.size() + 1) * 10.0 / 19200 * 1000;
}

BENCHMARK(BM_SendToLcd240x64)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
