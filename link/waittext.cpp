/*
 * Finds where a one-character wait text occurs in a text, in ascending order.
 */
#include "link/waittext.h"

namespace piclink {

std::optional<QChar> pauseCharacter(const QString &waitText)
{
    if (waitText.size() != 1)
        return std::nullopt;
    return waitText.front();
}

QList<qsizetype> pausePositions(const QString &text, const QString &waitText)
{
    QList<qsizetype> positions;
    if (const std::optional<QChar> wait = pauseCharacter(waitText)) {
        // Going on from at + 1 keeps neighbours apart: "a,,b" with "," gives 1 and 2.
        for (qsizetype at = text.indexOf(*wait); at >= 0; at = text.indexOf(*wait, at + 1))
            positions.append(at);
    }
    return positions;
}

} // namespace piclink
