#include "receivetext.h"

namespace piclink {

QString receivedForWindow(const QString &raw)
{
    QString out;
    out.reserve(raw.size() * 2);
    for (const QChar c : raw) {
        if (c == u'\n')
            continue;
        out += c;
        if (c == u'\r')
            out += u'\n';
    }
    return out;
}

QString keepNewest(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype drop = text.size() - limit;
    // Never leave half of a CR LF pair at the start.
    if (drop < text.size() && text[drop] == u'\n' && text[drop - 1] == u'\r')
        ++drop;
    return text.mid(drop);
}

} // namespace piclink
