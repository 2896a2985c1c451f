/*
 * Writes a text to the port in runs that end at wait characters, at 64 characters or at the end of
 * the text. Before each pause and at the end the port is drained, so a delay starts on a quiet
 * line rather than while bytes are still going out. The PaceControl is asked after each run
 * whether to go on, and it supplies and performs the pauses.
 */
#include "pacedsender.h"

#include <QRegularExpression>

#include <cmath>

namespace piclink {

namespace {
// Characters written between progress reports (and cancel checks) on a run without pauses.
constexpr qsizetype kSegment = 64;
constexpr double kMaxDelayMs = 32767;

std::optional<double> delayNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^ *\+?(\d+\.?\d*|\.\d+) *$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const double v = text.trimmed().toDouble();
    if (!(v >= 0) || v > kMaxDelayMs)
        return std::nullopt;
    return v;
}
} // namespace

std::optional<int> delayRoundedDown(const QString &text)
{
    const auto v = delayNumber(text);
    return v ? std::optional<int>(int(std::floor(*v))) : std::nullopt;
}

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. This relies on the default
// floating-point rounding mode.
std::optional<int> delayRoundedHalfEven(const QString &text)
{
    const auto v = delayNumber(text);
    return v ? std::optional<int>(int(std::nearbyint(*v))) : std::nullopt; // FE_TONEAREST
}

SendReport sendPaced(SerialPort &port, const QString &text, const QString &waitString,
                     PaceControl &control)
{
    SendReport report;
    const bool canPause = waitString.size() == 1;
    const qsizetype total = text.size();
    qsizetype from = 0; // start of the run not yet handed to the port
    auto fail = [&report](SendEnd end, const QString &why) {
        report.end = end;
        report.error = why;
        return report;
    };
    auto flushRun = [&](qsizetype upTo) -> Status {
        if (upTo > from) {
            if (Status s = port.write(text.mid(from, upTo - from)); !s.isEmpty())
                return s;
            report.written = upTo;
            from = upTo;
        }
        return {};
    };
    // The extra pass at i == total writes and drains the tail. 150 characters without a pause go
    // out at i = 64, 128 and 150.
    for (qsizetype i = 0; i <= total; ++i) {
        const bool atEnd = i == total;
        const bool pauseHere = !atEnd && canPause && text[i] == waitString[0];
        if (!atEnd && !pauseHere && i - from < kSegment)
            continue;
        if (Status s = flushRun(i); !s.isEmpty())
            return fail(SendEnd::Failed, s);
        if (pauseHere || atEnd) {
            if (Status s = port.drain(); !s.isEmpty())
                return fail(SendEnd::Failed, s);
        }
        if (!control.progress(report.written, total))
            return fail(SendEnd::Cancelled, {});
        if (pauseHere) {
            // Asked anew at each pause, so a delay changed during the send applies from the next
            // one.
            const std::optional<int> delay = control.delayMs();
            if (!delay)
                return fail(SendEnd::Failed, QStringLiteral("the transmit delay is not a number"));
            if (!control.pause(*delay))
                return fail(SendEnd::Cancelled, {});
        }
    }
    return report;
}

} // namespace piclink
