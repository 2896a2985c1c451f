#pragma once

#include <QString>

namespace convert {

struct Reformatted
{
    QString outText;  // the window text, trimmed of blanks and lower-cased
    QString sendText; // header, then waitChar and a chunk of `buffer` characters, repeated
};

// Cuts the window text into chunks of `buffer` characters, each behind the wait text,
// with the parameter header in front. The last chunk may be shorter, down to one
// character: no character of the text is dropped.
Reformatted reformatForSend(const QString &windowText, int buffer, const QString &waitChar,
                            const QString &paramHead);

} // namespace convert
