#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace common {

// The choices as messages and help texts offer them: "a", "a or b", "a, b or c"; with
// another last word ("and") a list of things that all hold: "a, b and c".
QString choiceList(const QStringList &choices, const QString &lastWord = QStringLiteral("or"));

// Each number in decimal digits, in the same order.
QStringList numberTexts(const QList<int> &numbers);

// One text of every entry of a table (UTF-8), in the table's order: textsOf(kFitChoices,
// &FitChoice::caption) gives the captions of the fits.
template <typename Table, typename Entry>
QStringList textsOf(const Table &table, const char *const Entry::*text)
{
    QStringList texts;
    for (const Entry &entry : table)
        texts << QString::fromUtf8(entry.*text);
    return texts;
}

// The entry of a table whose `member` is `value`, or the table's first entry when none is:
// entryOf(kFitChoices, &FitChoice::fit, Fit::Inside).
template <typename Table, typename Entry, typename Value>
constexpr const Entry &entryOf(const Table &table, Value Entry::*member, Value value)
{
    for (const Entry &entry : table) {
        if (entry.*member == value)
            return entry;
    }
    return table.front();
}

} // namespace common
