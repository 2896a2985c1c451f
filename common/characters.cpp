#include "common/characters.h"

namespace common {

qint64 hexNumber(QStringView digits)
{
    qint64 v = 0;
    for (const QChar c : digits)
        v = v * 16 + hexValue(c);
    return v;
}

QString quotedCharacter(QChar c)
{
    if (c == u' ')
        return QStringLiteral("a blank");
    if (!c.isPrint())
        return QStringLiteral("U+%1").arg(int(c.unicode()), 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("'%1'").arg(c);
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

} // namespace common
