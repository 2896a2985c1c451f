/*
 * Trims and lower-cases the window text before cutting it, so chunk borders are counted on the
 * cleaned text and not on what was typed.
 */
#include "convert/reformat.h"

#include "common/characters.h"
#include "convert/byteconvert.h"

namespace convert {

Reformatted reformatForSend(const QString &windowText, int buffer, const QString &waitChar,
                            const QString &paramHead)
{
    Reformatted r;
    r.outText = lowerCased(common::trimBlanks(windowText));
    const qsizetype step = buffer > 0 ? buffer : 1;
    // Rounds up for a short last chunk: 10 characters in steps of 4 give (10 + 3) / 4 = 3.
    const qsizetype chunks = (r.outText.size() + step - 1) / step;
    r.sendText.reserve(paramHead.size() + r.outText.size() + chunks * waitChar.size());
    r.sendText += paramHead;
    for (qsizetype at = 0; at < r.outText.size(); at += step) {
        r.sendText += waitChar;
        r.sendText += QStringView(r.outText).mid(at, step);
    }
    return r;
}

} // namespace convert
