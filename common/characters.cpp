/*
 * Reads hex digits, names characters for messages and strips the space character from the ends of
 * texts; each function depends only on its arguments.
 */
#include "common/characters.h"

namespace common {

// Empty input gives 0, and "1F" gives 1 * 16 + 15 = 31; values from 8000000000000000 up overflow
// the signed result.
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
    // toUpper() raises the hex digits, so U+001b becomes U+001B.
    if (!c.isPrint())
        return QStringLiteral("U+%1").arg(int(c.unicode()), 4, 16, QChar(u'0')).toUpper();
    return QStringLiteral("'%1'").arg(c);
}

QString withoutLeadingBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    // An unchanged text is returned shared, without copying its characters.
    return i == 0 ? text : text.mid(i);
}

QString withoutTrailingBlanks(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return n == text.size() ? text : text.left(n);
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
