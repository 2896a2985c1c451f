#include "picture/picturefit.h"

#include <algorithm>
#include <cmath>

namespace picture {

namespace {
int scaledSide(int side, double factor, int least)
{
    return std::max(least, int(std::lround(side * factor)));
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

} // namespace picture
