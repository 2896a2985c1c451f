#include "picture/greypicture.h"

#include "picture/srgbtables.h"

#include <algorithm>

namespace picture {

namespace {

// The part of the unturned picture that shows in the given rectangle of the turned one.
QRect sourcePart(QRect turned, QSize source, Orientation orientation)
{
    const QPoint a = sourcePixel(turned.topLeft(), source, orientation);
    const QPoint b = sourcePixel(turned.bottomRight(), source, orientation);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

} // namespace

LightPicture fitLight(const QImage &picture, QSize lcd, const Placement &placement)
{
    if (picture.isNull() || lcd.isEmpty())
        return {};
    const Orientation orientation = placement.orientation;
    const QSize turned = orientedSize(picture.size(), orientation);
    if (placement.fit == Fit::Original) {
        // Only the corner that lands on the LCD, one picture pixel per LCD pixel.
        const QRect corner(0, 0, std::min(turned.width(), lcd.width()),
                           std::min(turned.height(), lcd.height()));
        const QRect part = sourcePart(corner, picture.size(), orientation);
        return oriented(scaledLight(picture, part, part.size()), orientation);
    }
    // Scaled before it is turned: the scaling works along each side on its own, so that
    // gives the same pixels and turns a small picture instead of a large one.
    const QSize fitted = fittedSize(turned, lcd, placement.fit);
    const QSize beforeTurn = orientedSize(fitted, orientation); // a turn swaps either way
    return oriented(scaledLight(picture, picture.rect(), beforeTurn), orientation);
}

GreyPicture placeOnLcd(const LightPicture &fitted, QSize lcd, const Placement &placement)
{
    GreyPicture grey;
    if (lcd.isEmpty())
        return grey;
    grey.size = lcd;
    grey.shrink = fitted.shrink;
    grey.levels.assign(std::size_t(lcd.width()) * lcd.height(), 255);
    if (fitted.size.isEmpty())
        return grey;

    // `from` is the fitted picture's pixel that lands on LCD pixel `to`.
    QPoint from(0, 0);
    QPoint to(0, 0);
    if (placement.fit == Fit::Inside)
        to = {(lcd.width() - fitted.size.width()) / 2, (lcd.height() - fitted.size.height()) / 2};
    else if (placement.fit == Fit::FillCrop)
        from = cropOffset(fitted.size, lcd, placement.cropAt);
    const int w = std::min(fitted.size.width() - from.x(), lcd.width() - to.x());
    const int h = std::min(fitted.size.height() - from.y(), lcd.height() - to.y());
    if (w <= 0 || h <= 0)
        return grey;
    grey.covered = QRect(to, QSize(w, h));
    const auto &levelOf = srgb::levelOfLinear16();
    for (int y = 0; y < h; ++y) {
        const std::uint16_t *in =
            &fitted.light[std::size_t(from.y() + y) * fitted.size.width() + from.x()];
        std::uint8_t *out = &grey.levels[std::size_t(to.y() + y) * lcd.width() + to.x()];
        for (int x = 0; x < w; ++x)
            out[x] = levelOf[in[x]];
    }
    return grey;
}

GreyPicture prepareGrey(const QImage &picture, QSize lcd, const Placement &placement)
{
    return placeOnLcd(fitLight(picture, lcd, placement), lcd, placement);
}

} // namespace picture
