/*
 * Both rounding functions read the text through one parser, so they accept the same texts and
 * differ only in fractions: "3.5" gives 3 rounded down and 4 rounded half to even, while "2.5"
 * gives 2 from both.
 */
#include "link/transmitdelay.h"

#include <QRegularExpression>

#include <cmath>

namespace piclink {

namespace {
constexpr double kMaxDelayMs = 32767;

std::optional<double> delayNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^ *\+?(\d+\.?\d*|\.\d+) *$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const double v = text.trimmed().toDouble();
    // The limit applies before rounding, so "32767.4" is refused by both callers.
    if (!(v >= 0) || v > kMaxDelayMs)
        return std::nullopt;
    return v;
}
} // namespace

QString defaultTransmitDelayText(bool eepromLoad)
{
    return QString::number(defaultTransmitDelay(eepromLoad).count());
}

std::optional<int> delayRoundedDown(const QString &text)
{
    const auto v = delayNumber(text);
    return v ? std::optional<int>(int(std::floor(*v))) : std::nullopt;
}

std::optional<int> delayRoundedHalfEven(const QString &text)
{
    const auto v = delayNumber(text);
    return v ? std::optional<int>(int(std::nearbyint(*v))) : std::nullopt; // FE_TONEAREST
}

} // namespace piclink
