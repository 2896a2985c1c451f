#include "picture/greypicture.h"

#include "picture/srgbtables.h"

#include <QColorSpace>

#include <algorithm>

namespace picture {

namespace {

// Rec. 709 weights in 1/65536, summing to exactly 65536 so that a grey keeps its level.
constexpr std::uint32_t kRedWeight = 13933;
constexpr std::uint32_t kGreenWeight = 46871;
constexpr std::uint32_t kBlueWeight = 4732;
static_assert(kRedWeight + kGreenWeight + kBlueWeight == 65536);

QImage scaledTo(const QImage &picture, QSize size)
{
    if (picture.size() == size)
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The part of the picture that lands on the LCD, at LCD scale, and where its top-left
// corner lands.
struct Placed
{
    QImage image;
    QPoint at;
};

Placed place(const QImage &picture, QSize lcd, Fit fit)
{
    const QSize fitted = fittedSize(picture.size(), lcd, fit);
    switch (fit) {
    case Fit::Inside:
        return {scaledTo(picture, fitted),
                {(lcd.width() - fitted.width()) / 2, (lcd.height() - fitted.height()) / 2}};
    case Fit::FillCrop: {
        const QImage scaled = scaledTo(picture, fitted);
        const QRect middle((fitted.width() - lcd.width()) / 2, (fitted.height() - lcd.height()) / 2,
                           lcd.width(), lcd.height());
        return {middle == scaled.rect() ? scaled : scaled.copy(middle), {0, 0}};
    }
    case Fit::Stretch:
        return {scaledTo(picture, lcd), {0, 0}};
    case Fit::Original:
        break;
    }
    const QRect corner(0, 0, std::min(picture.width(), lcd.width()),
                       std::min(picture.height(), lcd.height()));
    return {corner == picture.rect() ? picture : picture.copy(corner), {0, 0}};
}

// 0xAARRGGBB pixels with straight (not premultiplied) alpha, in sRGB.
QImage straightArgbSrgb(QImage image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32);
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

} // namespace

GreyPicture prepareGrey(const QImage &picture, QSize lcd, Fit fit)
{
    GreyPicture grey;
    if (lcd.isEmpty())
        return grey;
    grey.size = lcd;
    grey.levels.assign(std::size_t(lcd.width()) * lcd.height(), 255);
    if (picture.isNull())
        return grey;

    const Placed placed = place(picture, lcd, fit);
    grey.covered = QRect(placed.at, placed.image.size());
    const QImage argb = straightArgbSrgb(placed.image);
    const auto &linear = srgb::linear16();
    const auto &levelOf = srgb::levelOfLinear16();
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        std::uint8_t *out =
            &grey.levels[std::size_t(placed.at.y() + y) * lcd.width() + placed.at.x()];
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = line[x];
            std::uint32_t y16 = (kRedWeight * linear[qRed(c)] + kGreenWeight * linear[qGreen(c)] +
                                 kBlueWeight * linear[qBlue(c)] + 32768) >>
                                16;
            const std::uint32_t alpha = qAlpha(c);
            if (alpha != 255) // over white
                y16 = (y16 * alpha + 65535 * (255 - alpha) + 127) / 255;
            out[x] = levelOf[y16];
        }
    }
    return grey;
}

} // namespace picture
