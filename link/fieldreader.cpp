#include "link/fieldreader.h"

namespace piclink {

qsizetype firstNonTextByte(const QByteArray &content)
{
    for (qsizetype i = 0; i < content.size(); ++i) {
        const auto c = uchar(content[i]);
        if ((c < 0x20 || c > 0x7E) && c != '\t' && c != '\r' && c != '\n')
            return i;
    }
    return -1;
}

QStringList readFields(const QByteArray &content)
{
    const QString text = QString::fromLatin1(content);
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    // Moves past the separator that ends a field: a comma, or one line end (CR LF counts once).
    auto skipSeparator = [&]() {
        if (i >= n)
            return;
        if (text[i] == u',') {
            ++i;
        } else if (text[i] == u'\r') {
            ++i;
            if (i < n && text[i] == u'\n')
                ++i;
        } else if (text[i] == u'\n') {
            ++i;
        }
    };
    while (i < n) {
        while (i < n && text[i] == u' ')
            ++i;
        if (i >= n)
            break;
        QString field;
        if (text[i] == u'"') {
            ++i;
            // A quoted field ends at its closing quote, or at a line end when none comes.
            while (i < n && text[i] != u'"' && !isLineEnd(text[i]))
                field += text[i++];
            if (i < n && text[i] == u'"')
                ++i; // closing quote
            // Anything between the closing quote and the separator is not part of the field.
            while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                ++i;
        } else {
            while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                field += text[i++];
            while (field.endsWith(u' '))
                field.chop(1);
        }
        skipSeparator();
        fields.append(field);
    }
    return fields;
}

} // namespace piclink
