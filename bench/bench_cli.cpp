// tavrel-convert from start to exit, as a build runs it: one small picture, and a batch
// of 1,000 frames with one worker against all cores in the same run.
#include "benchmain.h"
#include "canvas/bitmapfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFrames = 1000;

// Wall time of one run of the program, in seconds; a failed run ends the benchmark.
double runOnce(benchmark::State &state, const QStringList &args)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(TAVREL_CONVERT), args);
    const bool done = process.waitForFinished(120000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!done || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        state.SkipWithError(
            ("tavrel-convert failed: " + process.readAllStandardError()).toStdString().c_str());
    return seconds;
}

// A frame of a moving pattern, different in every frame.
QImage frame(int i)
{
    QImage image(128, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, ((x + i) * 3 + y * 5) % 256 < 128 ? 0xFF000000 : 0xFFFFFFFF);
    return image;
}

void BM_OnePicture(benchmark::State &state)
{
    QTemporaryDir dir;
    const bool png = state.range(0) == 1;
    const QString path =
        dir.filePath(png ? QStringLiteral("logo.png") : QStringLiteral("logo.bmp"));
    if (png) {
        frame(0).save(path, "PNG");
    } else { // a one-bit BMP of the LCD size, as the window's Save writes it
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(canvas::encodeOneBitBitmap(frame(0)));
    }
    const QStringList args = {"-s", "128x64", "--preset", "c", path};
    for (auto _ : state)
        state.SetIterationTime(runOnce(state, args));
    state.SetLabel(png ? "128x64 PNG, imported" : "128x64 one-bit BMP, as loaded");
}
BENCHMARK(BM_OnePicture)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(1)
    ->MinTime(2.0);

void BM_Batch1000Frames(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList frames;
    for (int i = 0; i < kFrames; ++i) {
        frames << dir.filePath(QStringLiteral("f%1.png").arg(i, 4, 10, QChar(u'0')));
        frame(i).save(frames.last(), "PNG");
    }
    const bool toFolder = state.range(0) == 1;
    const int cores = QThread::idealThreadCount();
    double one = 0;
    double all = 0;
    for (auto _ : state) {
        for (int jobs : {1, cores}) {
            QStringList args = {"-s", "128x64", "-j", QString::number(jobs)};
            if (toFolder) {
                const QString out = dir.filePath(QStringLiteral("out%1").arg(jobs));
                QDir(out).removeRecursively();
                args << "-o" << out;
            }
            const double seconds = runOnce(state, args + frames);
            (jobs == 1 ? one : all) += seconds;
        }
        state.SetIterationTime(one + all);
    }
    const auto runs = double(state.iterations());
    state.counters["j1_ms"] = one / runs * 1000;
    state.counters["jall_ms"] = all / runs * 1000;
    state.counters["cores"] = cores;
    state.counters["speedup"] = all > 0 ? one / all : 0;
    state.SetLabel(toFolder ? "1000 PNG frames to a folder (-o)" : "1000 PNG frames to stdout");
}
BENCHMARK(BM_Batch1000Frames)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
