#include "link/receivetext.h"

#include "link/handshake.h"

namespace piclink {

namespace {
// How many characters of the window one received character becomes.
int shownSize(QChar c)
{
    return c == u'\n' || isFlowControl(c) ? 0 : c == u'\r' ? 2 : 1;
}
} // namespace

QString receivedForWindow(const QString &raw)
{
    qsizetype size = 0;
    for (const QChar c : raw)
        size += shownSize(c);
    QString out(size, Qt::Uninitialized);
    QChar *at = out.data();
    for (const QChar c : raw) {
        if (shownSize(c) == 0)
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
        shown += shownSize(raw[start - 1]);
        --start;
    }
    return keepNewest(receivedForWindow(raw.mid(start)), limit);
}

} // namespace piclink
