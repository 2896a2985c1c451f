#include "link/receivetext.h"

namespace piclink {

QString receivedForWindow(const QString &raw)
{
    qsizetype size = 0;
    for (const QChar c : raw)
        size += c == u'\n' ? 0 : c == u'\r' ? 2 : 1;
    QString out(size, Qt::Uninitialized);
    QChar *at = out.data();
    for (const QChar c : raw) {
        if (c == u'\n')
            continue;
        *at++ = c;
        if (c == u'\r')
            *at++ = u'\n';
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

QString newestForWindow(const QString &raw, int limit)
{
    // Walk back until the tail gives one character more than the window holds, so that
    // keepNewest sees what stands before its cut (the CR of a CR LF it must not split).
    qsizetype start = raw.size();
    qsizetype shown = 0;
    while (start > 0 && shown <= limit) {
        const QChar c = raw[start - 1];
        shown += c == u'\n' ? 0 : c == u'\r' ? 2 : 1;
        --start;
    }
    return keepNewest(receivedForWindow(raw.mid(start)), limit);
}

} // namespace piclink
