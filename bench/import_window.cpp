// The window's Import of one large picture, as a person works it: the file chosen, the
// dialog on "Fit inside", then "Fill and crop", a quarter turn, a dither, and OK. Tells
// how long the window's thread stayed away from its event loop (the longest stretch and
// all stretches past 50 ms together) and the window's peak memory (the decoder's child
// is a process of its own and not counted).
//
// Usage: import_window [PICTURE]; without one, a 64-megapixel PNG (8000 x 8000) is made
// in a temporary folder first (the memory it took is forgotten before the import).
#include "app/import/importroutes.h"
#include "scriptedhost.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The peak resident memory of this process so far, in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Starts the peak anew from what the process holds now.
void forgetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QString madePicture(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("big.png"));
    QImage image(8000, 8000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x / 31) % 256, (y / 29) % 256, ((x ^ y) / 7) % 256);
    }
    image.save(path, "PNG", 90);
    return path;
}

// Runs the event loop until the dialog has settled: no busy pointer, and OK pressable.
void settle(QDialog &dialog)
{
    auto *ok = dialog.findChild<QDialogButtonBox *>(QStringLiteral("importButtons"))
                   ->button(QDialogButtonBox::Ok);
    QElapsedTimer waited;
    waited.start();
    while ((QGuiApplication::overrideCursor() || !ok->isEnabled()) && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void choose(QDialog &dialog, const char *box, int index)
{
    dialog.findChild<QComboBox *>(QLatin1String(box))->setCurrentIndex(index);
    settle(dialog);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : madePicture(dir);

    ScriptedHost host;
    QWidget view;
    ImportRoutes routes(host, &view, [] { return QSize(240, 64); });
    bool done = false;
    QObject::connect(&routes, &ImportRoutes::accepted, [&done] { done = true; });
    host.openAnswers.enqueue({path, 0});
    host.dialogScripts.enqueue([](QDialog &d) {
        settle(d);
        choose(d, "cboFit", 1);    // Fill and crop
        choose(d, "cboRotate", 1); // 90 degrees
        choose(d, "cboDither", 1); // Floyd-Steinberg
        d.findChild<QDialogButtonBox *>(QStringLiteral("importButtons"))
            ->button(QDialogButtonBox::Ok)
            ->click();
    });

    // A tick every 2 ms: a longer gap is time the thread spent away from its event loop.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    qint64 blockedPast50 = 0;
    const auto noteGap = [&] {
        const qint64 now = clock.elapsed();
        const qint64 gap = now - last;
        longest = std::max(longest, gap);
        if (gap > 50)
            blockedPast50 += gap;
        last = now;
    };
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, noteGap);
    forgetPeak();
    const double startMegabytes = peakMegabytes();
    QTimer::singleShot(0, &routes, [&] {
        last = clock.elapsed();
        tick.start();
        routes.chooseFile();
    });
    QElapsedTimer total;
    total.start();
    while (!done && total.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    noteGap(); // the stretch up to the end, which no tick may have followed
    std::printf("%s: %s in %lld ms; the window's thread away from its event loop at most "
                "%lld ms, %lld ms in stretches past 50 ms; peak memory %.0f MB (%.0f MB "
                "before the import)\n",
                qPrintable(path), done ? "imported" : "NOT imported", qint64(total.elapsed()),
                longest, blockedPast50, peakMegabytes(), startMegabytes);
    return done ? 0 : 1;
}
