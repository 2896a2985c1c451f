// Time to the first shown window: the program's window against a bare Qt main window
// built the same way, each started as its own process, alternately, in one run.
#include "benchmain.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {
// Milliseconds from the start of the process to the line "shown" on its output. The
// program starts on settings of its own, as at its first start: the user's are neither
// read nor written.
double timeToShown(const QString &program)
{
    static const QTemporaryDir config;
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    p.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    double ms = -1;
    while (p.waitForReadyRead(10000)) {
        if (p.readAllStandardOutput().contains("shown")) {
            ms = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    p.waitForFinished(10000);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_TimeToFirstShownWindow(benchmark::State &state)
{
    const QString dir = QCoreApplication::applicationDirPath();
    std::vector<double> window, bare;
    for (auto _ : state) {
        const double w = timeToShown(dir + QStringLiteral("/startup_window"));
        const double b = timeToShown(dir + QStringLiteral("/startup_bare"));
        if (w < 0 || b < 0) {
            state.SkipWithError("a program did not show its window");
            return;
        }
        window.push_back(w);
        bare.push_back(b);
        state.SetIterationTime(w / 1000.0);
    }
    state.counters["window_ms"] = median(window);
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(window) / median(bare);
}

BENCHMARK(BM_TimeToFirstShownWindow)
    ->UseManualTime()
    ->Iterations(31)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
