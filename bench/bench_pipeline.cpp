// Convert + Reformat for every LCD size and both byte matrices, and bitmap save and load.
#include "benchmain.h"
#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "convert/byteconvert.h"
#include "convert/reformat.h"
#include "picture/picturedecode.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// The dark pixels form diagonals five apart that move one pixel to the right with each row, so
// about a fifth of the picture is dark at every size.
QImage patternFor(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 3) % 5 == 0)
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

// Saves the pattern of a size as a bitmap file in the folder; returns its path.
QString savedPattern(const QTemporaryDir &dir, const canvas::LcdSize &s)
{
    // The path is good only as long as the caller keeps the folder object, which deletes its files
    // when destroyed. The file itself is closed on return, so it can be read at once.
    const QString path = dir.filePath(QStringLiteral("%1.bmp").arg(QLatin1String(s.label)));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(canvas::encodeOneBitBitmap(patternFor(s.width, s.height)));
    return path;
}

const canvas::LcdSize &sizeOf(const benchmark::State &state)
{
    // The benchmark argument is used as an index without a check; the registrations at the end
    // pass 0 to 6.
    return canvas::kSizes[std::size_t(state.range(0))];
}

// What Convert does after the bytes, and then Reformat with the default settings.
QString finishAndReformat(const QString &body, const convert::OutputFormat &fmt)
{
    const QString out = convert::finishOutput(body, fmt);
    return convert::reformatForSend(out, 32, QStringLiteral("]"), QStringLiteral("*02000000A"))
        .sendText;
}

// Convert as the window and tavrel-convert run it (the matrix emptied, then the bytes of
// the canvas or of the loaded rows), and Reformat after it.
void convertAndReformat(benchmark::State &state, bool horizontal)
{
    const canvas::LcdSize &s = sizeOf(state);
    const QImage image = patternFor(s.width, s.height);
    QTemporaryDir dir;
    const QString path = savedPattern(dir, s);
    // Picture and rows are both prepared before the timed loop, whichever matrix is asked for, so
    // reading the file does not count towards the conversion.
    QList<QStringList> rows = canvas::emptyPixelRows();
    canvas::storePixelRows(rows, canvas::readRawRows(path, s.width, s.height, true).rows);
    convert::ByteMatrix matrix;
    const convert::OutputFormat fmt;
    for (auto _ : state) {
        // Gets both sources, the canvas image and the loaded rows, with the flag for the matrix.
        // The byte matrix is declared outside the loop and so is reused from one pass to the next.
        const convert::ConvertResult r =
            convert::convertBytes({image, rows, s.width, s.height, horizontal}, fmt, matrix);
        benchmark::DoNotOptimize(finishAndReformat(r.body, fmt).size());
    }
    state.SetLabel(s.label);
}

void BM_ConvertAndReformatVertical(benchmark::State &state)
{
    convertAndReformat(state, false);
}

void BM_ConvertAndReformatHorizontal(benchmark::State &state)
{
    convertAndReformat(state, true);
}

void BM_SaveBitmap(benchmark::State &state)
{
    const canvas::LcdSize &s = sizeOf(state);
    const QImage image = patternFor(s.width, s.height);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.bmp"));
    for (auto _ : state) {
        // Opened anew in each pass, which empties the file of the pass before. The QFile goes out
        // of scope at the end of the pass, so encoding, writing and closing are all timed.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(canvas::encodeOneBitBitmap(image));
    }
    state.SetLabel(s.label);
}

void BM_LoadBitmap(benchmark::State &state)
{
    const canvas::LcdSize &s = sizeOf(state);
    QTemporaryDir dir;
    const QString path = savedPattern(dir, s);
    // Kept across the passes, so each load stores into a table that already holds the rows of the
    // one before; only the first starts empty.
    QList<QStringList> rows = canvas::emptyPixelRows();
    for (auto _ : state) {
        // A load goes to the file twice, once for the decoded picture and once for the raw rows,
        // and the time covers both.
        const picture::DecodedPicture decoded =
            picture::decodePicture(path, {s.width, s.height}, picture::Fit::Original);
        const canvas::RawRows raw = canvas::readRawRows(path, s.width, s.height, true);
        benchmark::DoNotOptimize(canvas::storePixelRows(rows, raw.rows).size());
        benchmark::DoNotOptimize(decoded.image.width());
    }
    state.SetLabel(s.label);
}

BENCHMARK(BM_ConvertAndReformatVertical)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertAndReformatHorizontal)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveBitmap)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadBitmap)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
