// What the LCD preview does after each change of the output window for the largest LCD
// (256 x 128): decode the text, compare it with the canvas, colour the face and paint
// the module into an offscreen picture of the preview's size.
#include "app/preview/previewmodel.h"
#include "app/widgets/lcdpicturewidget.h"
#include "benchmain.h"
#include "canvas/bitmapfile.h"
#include "convert/byteconvert.h"
#include "convert/reformat.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {
constexpr int kWidth = 256; // 256 x 128
constexpr int kHeight = 128;

QImage pattern()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x * 7 + y * 3) % 5 == 0 || (x - 128) * (x - 128) + 4 * (y - 64) * (y - 64) < 2500)
                image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

QString loadText(const QImage &image)
{
    QList<QStringList> table = canvas::emptyPixelRows();
    return canvas::storePixelRows(table, canvas::rowsOfPicture(image, kWidth, kHeight, true));
}

QString verticalText(const QImage &image, const convert::OutputFormat &fmt)
{
    convert::ByteMatrix matrix;
    return convert::finishOutput(convert::verticalBytes(image, kWidth, kHeight, fmt, matrix).body,
                                 fmt);
}

// range(0): 0 the load text, 1 vertical bytes in C, 2 the prepared PIC text (vertical).
PreviewInput inputFor(int kind, const QImage &canvas)
{
    const convert::OutputFormat c{"0x", ", ", "const unsigned char picture[] = {", "};"};
    PreviewInput in;
    in.width = kWidth;
    in.height = kHeight;
    in.canvas = canvas;
    in.waitText = QStringLiteral("]");
    if (kind == 0) {
        in.text = loadText(canvas);
        return in;
    }
    in.bytesHorizontal = false;
    in.windowHorizontal = false;
    in.formatted = true;
    if (kind == 1) {
        in.form.texts = c;
        in.text = verticalText(canvas, c);
    } else {
        in.text = convert::reformatForSend(verticalText(canvas, {}), 32, in.waitText,
                                           QStringLiteral("*02000000A"))
                      .sendText;
    }
    return in;
}

void BM_PreviewAfterChange(benchmark::State &state)
{
    const QImage canvas = pattern();
    const PreviewInput in = inputFor(int(state.range(0)), canvas);
    // The view's own size for this LCD: zoom 4 with its frame.
    LcdPictureWidget view;
    view.showFace(QImage(kWidth, kHeight, QImage::Format_RGB32), kLcdColours[0]);
    QImage target(view.sizeHint(), QImage::Format_ARGB32_Premultiplied);
    if (previewOf(in).comparison != QStringLiteral("Matches the canvas"))
        state.SkipWithError("the text does not decode to the canvas");
    for (auto _ : state) {
        const Preview p = previewOf(in);
        const QImage face = lcdFace(p.picture, p.differences, kLcdColours[0]);
        target.fill(Qt::lightGray);
        QPainter painter(&target);
        paintLcd(painter, target.rect(), face, kLcdColours[0]);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    const char *names[] = {"load text", "vertical in C", "PIC text"};
    state.SetLabel(QStringLiteral("%1, %2 characters, painted %3x%4")
                       .arg(QLatin1String(names[state.range(0)]))
                       .arg(in.text.size())
                       .arg(target.width())
                       .arg(target.height())
                       .toStdString());
}

BENCHMARK(BM_PreviewAfterChange)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
