// The picture import: one-bit conversion of a cached grey picture in every dither mode,
// and a large photo from file (or from the clipboard) to an LCD picture.
#include "benchmain.h"
#include "picture/greypicture.h"
#include "picture/onebit.h"
#include "picture/pictureimport.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr QSize kLcd(256, 128);
constexpr QSize kPhotoSize(4000, 3000);

// A photo-like picture: two gradients with some shapes and pixel noise on top.
QImage photo(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(0.6, QColor(230, 210, 160));
    sky.setColorAt(1, QColor(60, 50, 30));
    painter.fillRect(image.rect(), sky);
    QRadialGradient sun(size.width() * 0.7, size.height() * 0.3, size.height() * 0.25);
    sun.setColorAt(0, Qt::white);
    sun.setColorAt(1, Qt::transparent);
    painter.fillRect(image.rect(), sun);
    painter.setBrush(QColor(20, 60, 20));
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i)
        painter.drawEllipse(QPointF(size.width() * i / 12.0, size.height() * 0.85),
                            size.width() / 14.0, size.height() / 8.0);
    painter.end();
    unsigned seed = 2024;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) % 25) - 12;
            const QRgb c = line[x];
            line[x] =
                qRgb(std::clamp(qRed(c) + noise, 0, 255), std::clamp(qGreen(c) + noise, 0, 255),
                     std::clamp(qBlue(c) + noise, 0, 255));
        }
    }
    return image;
}

// The large photo saved once as a JPEG for all benchmarks of the run.
struct PhotoFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("photo.jpg"));
    PhotoFile() { photo(kPhotoSize).save(path, "JPEG", 90); }
};
const QString &photoPath()
{
    static const PhotoFile file;
    return file.path;
}

picture::Dither ditherOf(const benchmark::State &state)
{
    return picture::Dither(state.range(0));
}

const char *nameOf(picture::Dither d)
{
    static const char *const names[] = {"None", "FloydSteinberg", "Atkinson", "Bayer4", "Bayer8"};
    return names[int(d)];
}

const char *nameOf(picture::Fit f)
{
    static const char *const names[] = {"Inside", "FillCrop", "Stretch", "Original"};
    return names[int(f)];
}

void BM_ToOneBit(benchmark::State &state)
{
    const picture::GreyPicture grey =
        picture::prepareGrey(photo({1024, 768}), kLcd, picture::Fit::FillCrop);
    const picture::Tone tone = picture::Tone(state.range(2));
    const picture::OneBitOptions options{128, ditherOf(state), state.range(1) != 0, tone};
    for (auto _ : state)
        benchmark::DoNotOptimize(picture::toOneBit(grey, options).constBits());
    state.SetLabel(
        QStringLiteral("%1%2%3 256x128")
            .arg(QLatin1String(nameOf(options.dither)),
                 options.invert ? QStringLiteral(" inverted") : QString(),
                 tone == picture::Tone::Screen ? QStringLiteral(" screen values") : QString())
            .toStdString());
}

// Moving the crop of "Fill and crop" by a pixel in the dialog: the fitted picture is kept,
// only the cut, the grey levels and the one-bit step run again.
void BM_CropMove(benchmark::State &state)
{
    picture::Placement placement(picture::Fit::FillCrop);
    const picture::LightPicture fitted = picture::fitLight(photo({1024, 400}), kLcd, placement);
    const picture::OneBitOptions options{128, picture::Dither::FloydSteinberg, false};
    int step = 0;
    for (auto _ : state) {
        placement.cropAt.setX((step++ % 65) / 64.0);
        const picture::GreyPicture grey = picture::placeOnLcd(fitted, kLcd, placement);
        benchmark::DoNotOptimize(picture::toOneBit(grey, options).constBits());
    }
    state.SetLabel("Floyd-Steinberg 256x128 of a 328x128 fill");
}

// Imports the large photo from its file, as often as the benchmark asks.
void importPhotoFile(benchmark::State &state, const picture::ImportOptions &options)
{
    const QString &path = photoPath();
    for (auto _ : state) {
        const picture::ImportResult r = picture::importPicture(path, kLcd, options);
        if (!r.status.ok()) {
            state.SkipWithError(r.status.error().toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.image.constBits());
    }
}

void BM_PhotoFileToLcd(benchmark::State &state)
{
    picture::ImportOptions options;
    options.fit = picture::Fit(state.range(0));
    options.oneBit.dither = picture::Dither::FloydSteinberg;
    importPhotoFile(state, options);
    state.SetLabel(std::string("4000x3000 JPEG, ") + nameOf(options.fit) +
                   ", Floyd-Steinberg, 256x128");
}

// Every step a photo can take: turned a quarter, mirrored, filled and cropped off centre.
void BM_TurnedPhotoFileToLcd(benchmark::State &state)
{
    picture::ImportOptions options;
    options.fit = picture::Fit::FillCrop;
    options.orientation = {picture::Rotation::By90, picture::Flip::Horizontal};
    options.cropAt = {0.3, 0.3};
    options.oneBit.dither = picture::Dither::FloydSteinberg;
    importPhotoFile(state, options);
    state.SetLabel("4000x3000 JPEG, turned 90, flipped, FillCrop at 0.3, Floyd-Steinberg");
}

// The clipboard gives a decoded picture: only fit, grey and dither.
void BM_ClipboardPhotoToLcd(benchmark::State &state)
{
    const QImage image = photo(kPhotoSize);
    picture::ImportOptions options;
    options.fit = picture::Fit(state.range(0));
    options.oneBit.dither = picture::Dither::FloydSteinberg;
    for (auto _ : state)
        benchmark::DoNotOptimize(picture::importImage(image, kLcd, options).image.constBits());
    state.SetLabel(std::string("4000x3000 image, ") + nameOf(options.fit) +
                   ", Floyd-Steinberg, 256x128");
}

BENCHMARK(BM_ToOneBit)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 4, 1), {0, 1}, {0}})
    ->ArgsProduct({{1, 3, 4}, {0}, {1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CropMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhotoFileToLcd)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnedPhotoFileToLcd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipboardPhotoToLcd)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QGuiApplication>(argc, argv);
}
