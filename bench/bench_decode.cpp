// Reading byte texts back into a picture for the largest LCD (256 x 128): the output
// window text of either matrix, bare and in C, and the prepared PIC text.
#include "canvas/bitmapfile.h"
#include "convert/byteconvert.h"
#include "convert/bytedecode.h"
#include "convert/reformat.h"
#include "link/pictext.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int kWidth = 256;
constexpr int kHeight = 128;

// A pixel is dark where x - y is a multiple of 5, since 7x + 3y and 2(x - y) leave the same
// remainder by 5: row 0 has 0, 5, 10 and so on, row 1 has 1, 6, 11.
QImage pattern()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x * 7 + y * 3) % 5 == 0)
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

const convert::OutputFormat &formatOf(const benchmark::State &state)
{
    // Static because the function returns a reference; each format is built once and outlives the
    // benchmark that uses it. Needs a second benchmark argument.
    static const convert::OutputFormat bare;
    static const convert::OutputFormat c{"0x", ", ", "const unsigned char picture[] = {", "};"};
    return state.range(1) ? c : bare;
}

// The finished window text of Convert; horizontal from the rows Load stores (inverted).
QString windowText(bool horizontal, const convert::OutputFormat &fmt)
{
    const QImage image = pattern();
    if (!horizontal) {
        // Filled by verticalBytes as a by-product; only the body text is used here.
        convert::ByteMatrix matrix;
        return convert::finishOutput(
            convert::verticalBytes(image, kWidth, kHeight, fmt, matrix).body, fmt);
    }
    const QByteArray packed = canvas::packOneBitRows(image);
    const int stride = canvas::bmpRowStride(kWidth);
    QList<QByteArray> rows;
    for (int y = 0; y < kHeight; ++y) {
        // The packed rows run from the bottom of the picture up, so y = 0 is read from row 127.
        // Taking 256 / 8 = 32 bytes leaves out any padding the stride adds.
        QByteArray row = packed.mid((kHeight - 1 - y) * stride, kWidth / 8);
        for (char &b : row)
            b = char(~uchar(b));
        rows.append(row);
    }
    QList<QStringList> table = canvas::emptyPixelRows();
    canvas::storePixelRows(table, rows);
    return convert::finishOutput(convert::horizontalBytes(table, kWidth, kHeight, fmt).body, fmt);
}

convert::DecodeSettings settingsFor(bool horizontal, const convert::OutputFormat &fmt)
{
    convert::DecodeSettings s;
    s.width = kWidth;
    s.height = kHeight;
    s.horizontal = horizontal;
    // The decoder gets the same prefix, separator and frame texts that finishOutput wrote, so it
    // can tell them from the bytes.
    s.form.texts = fmt;
    return s;
}

// range(0): 0 vertical, 1 horizontal; range(1): 0 bare, 1 C format.
void BM_DecodeWindowText(benchmark::State &state)
{
    const bool horizontal = state.range(0) != 0;
    const convert::OutputFormat &fmt = formatOf(state);
    const QString text = windowText(horizontal, fmt);
    const convert::DecodeSettings settings = settingsFor(horizontal, fmt);
    // One untimed trial run: if the text cannot be read, the error is reported and the timed loop
    // is not entered, so a fast failure never passes for a result.
    if (!convert::decodeBytes(text, settings).ok())
        state.SkipWithError("the text does not decode");
    for (auto _ : state)
        benchmark::DoNotOptimize(convert::decodeBytes(text, settings).bytesDecoded);
    state.SetLabel(QStringLiteral("%1, %2, %3 characters")
                       .arg(horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"),
                            state.range(1) ? QStringLiteral("C") : QStringLiteral("bare"))
                       .arg(text.size())
                       .toStdString());
}

// The prepared PIC text (buffer 32, wait "]") parsed and its hex decoded.
void BM_ParseAndDecodePicText(benchmark::State &state)
{
    // The only argument of this benchmark is the matrix. The format is therefore the default one,
    // given as {} below, and formatOf, which reads a second argument, cannot be used.
    const bool horizontal = state.range(0) != 0;
    // Mode 0 stands for 256x128 with either matrix.
    const QString send = convert::reformatForSend(windowText(horizontal, {}), 32,
                                                  QStringLiteral("]"), QStringLiteral("*02000000A"))
                             .sendText;
    // Must be the same wait text that reformatForSend was given above, as the parser is told what
    // to look for.
    const QString wait = QStringLiteral("]");
    const convert::DecodeSettings settings = settingsFor(horizontal, {});
    const piclink::PicText check = piclink::parsePicText(send, wait);
    if (!check.ok() || !convert::decodeBytes(check.data, settings).ok())
        state.SkipWithError("the PIC text does not decode");
    for (auto _ : state) {
        // Both steps are timed together: the parser takes the data out of the PIC text, and the
        // decoder then works on that data alone.
        const piclink::PicText p = piclink::parsePicText(send, wait);
        benchmark::DoNotOptimize(convert::decodeBytes(p.data, settings).bytesDecoded);
    }
    state.SetLabel(QStringLiteral("%1, %2 characters")
                       .arg(horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical"))
                       .arg(send.size())
                       .toStdString());
}

// Four runs: each matrix with each format.
BENCHMARK(BM_DecodeWindowText)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAndDecodePicText)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
