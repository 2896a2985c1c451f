// The receive window under a flood: 5,000,000 bytes from the far end of a
// pseudo-terminal as fast as the window reads them, with CR LF every 80 characters or
// none. Reports the longest processor time one poll held the user-interface thread.
#include "app/mainwindow.h"
#include "app/widgets/textbox.h"
#include "benchmain.h"
#include "ptypair.h"
#include "receiveflood.h"
#include "scriptedhost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {
void BM_ReceiveFlood(benchmark::State &state)
{
    const bool lineBreaks = state.range(0) != 0;
    PtyPair pty;
    ScriptedHost host;
    host.ports.setDevice(1, pty.slavePath());
    MainWindow window(host);
    window.show();
    auto *open = window.findChild<QAbstractButton *>(QStringLiteral("cmdcomm"));
    QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->rect().center());
    // Comes after the click on cmdcomm, because the window needs the slave path while it opens the
    // port.
    pty.closeSlave();
    auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer1"));
    auto *received = window.findChild<TextBox *>(QStringLiteral("Text1"));
    const QByteArray flood = floodText(5'000'000, lineBreaks);
    // Written only once the flood has gone out whole, so finding it at the end of Text1 shows that
    // the bytes before it have been handled.
    const QByteArray last = "END OF FLOOD";

    double longest = 0;
    int polls = 0;
    for (auto _ : state) {
        // Declared outside the inner block, so its figures can still be read after the writer is
        // gone.
        PollClock clock(timer);
        {
            MasterWriter far(pty, [&](const auto &write) {
                if (write(flood))
                    write(last);
            });
            QElapsedTimer limit;
            limit.start();
            // A finished writer is not enough: bytes may still wait in the pseudo-terminal or the
            // window.
            while (!(far.finished() && received->text().endsWith(QLatin1String(last)))) {
                if (limit.elapsed() > 60000) {
                    state.SkipWithError("the flood did not arrive");
                    break;
                }
                // The polls run on this thread inside this call; the 5 ms bound brings control
                // back to test the end and the 60 s limit.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
        longest = std::max(longest, clock.longestMs);
        polls += clock.polls;
    }
    state.counters["longest_poll_cpu_ms"] = longest;
    state.counters["polls"] = polls;
}

// One iteration for each argument, so no earlier pass has left its end marker in Text1.
BENCHMARK(BM_ReceiveFlood)
    ->ArgName("line_breaks")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
