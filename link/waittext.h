#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace piclink {

// The pause rule of a paced send: before a character equal to the whole wait text goes
// out, the line is drained and the transmit delay passes. Only a wait text of exactly
// one character can equal a character, so an empty one, or one of two characters or
// more, never pauses. (Send to LCD takes the wait text as typed; Paste and Send without
// blanks at either end, see PicSettingsPanel::trimmedWaitText.)
// The character a send pauses before, if any.
std::optional<QChar> pauseCharacter(const QString &waitText);
// Where the pauses of a text fall: the positions of the characters they come before.
QList<qsizetype> pausePositions(const QString &text, const QString &waitText);

} // namespace piclink
