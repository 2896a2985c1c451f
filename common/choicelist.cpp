/*
 * Turns lists into wording for messages and numbers into decimal texts.
 */
#include "common/choicelist.h"

namespace common {

QString choiceList(const QStringList &choices, const QString &lastWord)
{
    const QString last = u' ' + lastWord + u' ';
    // Up to two choices need no comma; this also keeps last() away from an empty list.
    if (choices.size() <= 2)
        return choices.join(last);
    return choices.mid(0, choices.size() - 1).join(QStringLiteral(", ")) + last + choices.last();
}

QStringList numberTexts(const QList<int> &numbers)
{
    QStringList texts;
    texts.reserve(numbers.size());
    for (const int n : numbers)
        texts << QString::number(n);
    return texts;
}

} // namespace common
