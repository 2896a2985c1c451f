#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace common {

// The choices as messages and help texts offer them: "a", "a or b", "a, b or c".
QString choiceList(const QStringList &choices);

// Each number in decimal digits, in the same order.
QStringList numberTexts(const QList<int> &numbers);

} // namespace common
