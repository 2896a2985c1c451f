/*
 * Works out, without keeping any state, the sizes and positions that lay a picture onto the LCD. A
 * size is turned by orientedSize() before fittedSize() scales it, and the fitted size then goes to
 * cropOffset(). sourcePixel() runs the other way, from a turned picture's pixel back to the
 * unturned one.
 */
#include "picture/picturefit.h"

#include <QPoint>

#include <algorithm>
#include <cmath>

namespace picture {

namespace {
int scaledSide(int side, double factor, int least)
{
    // A 1000 x 1 picture scaled by 0.24 would round to no height; `least` keeps it at 1.
    return std::max(least, int(std::lround(side * factor)));
}

int offsetIn(int spare, double at)
{
    // Nothing to cut; a negative spare would also put the clamp's bounds below out of order.
    if (spare <= 0)
        return 0;
    return std::clamp(int(std::lround(std::clamp(at, 0.0, 1.0) * spare)), 0, spare);
}
} // namespace

QSize fittedSize(QSize source, QSize lcd, Fit fit)
{
    if (source.isEmpty() || lcd.isEmpty())
        return source;
    const double byWidth = double(lcd.width()) / source.width();
    const double byHeight = double(lcd.height()) / source.height();
    switch (fit) {
    case Fit::Inside: {
        // The side that limits the scale gets the LCD's side exactly.
        if (byWidth <= byHeight)
            return {lcd.width(), std::min(lcd.height(), scaledSide(source.height(), byWidth, 1))};
        return {std::min(lcd.width(), scaledSide(source.width(), byHeight, 1)), lcd.height()};
    }
    case Fit::FillCrop:
        // The larger factor covers both sides: 400 x 300 on 240 x 128 gives 0.6 and 0.43, so 240 x
        // 180.
        if (byWidth >= byHeight)
            return {lcd.width(), scaledSide(source.height(), byWidth, lcd.height())};
        return {scaledSide(source.width(), byHeight, lcd.width()), lcd.height()};
    case Fit::Stretch:
        return lcd;
    case Fit::Original:
        break;
    }
    return source;
}

QSize orientedSize(QSize source, Orientation orientation)
{
    return orientation.swapsSides() ? source.transposed() : source;
}

QPoint sourcePixel(QPoint at, QSize source, Orientation orientation)
{
    // The flip mirrors within the turned size: for 400 x 300 turned By90, x = 0 flipped
    // horizontally becomes 299, which leads back to source pixel (0, 0).
    const QSize turned = orientedSize(source, orientation);
    int x = at.x();
    int y = at.y();
    // Undo the flip first: it was applied last.
    if (orientation.flip == Flip::Horizontal)
        x = turned.width() - 1 - x;
    else if (orientation.flip == Flip::Vertical)
        y = turned.height() - 1 - y;
    switch (orientation.rotation) {
    case Rotation::By0:
        return {x, y};
    case Rotation::By90: // the turned picture's top-left was the bottom-left
        return {y, source.height() - 1 - x};
    case Rotation::By180:
        return {source.width() - 1 - x, source.height() - 1 - y};
    case Rotation::By270: // its top-left was the top-right
        return {source.width() - 1 - y, x};
    }
    return {x, y};
}

QPoint cropOffset(QSize fitted, QSize lcd, QPointF cropAt)
{
    return {offsetIn(fitted.width() - lcd.width(), cropAt.x()),
            offsetIn(fitted.height() - lcd.height(), cropAt.y())};
}

} // namespace picture
