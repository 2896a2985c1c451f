// Fuzz target for the transmit-file field reader: the input is the file's content.

#include "link/fieldreader.h"
#include "promise.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

using fuzz::expectPromise;

namespace {

constexpr const char *kTarget = "field reader";

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

QString withoutAny(const QString &text, QStringView drop)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!drop.contains(c))
            kept += c;
    }
    return kept;
}

// Promises that hold for every content.
void checkFields(const QString &text, const QStringList &fields)
{
    qsizetype from = 0;
    qsizetype joined = 0;
    for (const QString &field : fields) {
        expectPromise(!field.contains(u'\r') && !field.contains(u'\n'), kTarget,
                      "no field contains a line end", [&] { return field; });
        // A blank at either end survives only inside quotes, and a quoted field ends at
        // the next quote.
        if (field.startsWith(u' ') || field.endsWith(u' '))
            expectPromise(!field.contains(u'"'), kTarget,
                          "only a quoted field keeps blanks at its ends", [&] { return field; });
        const qsizetype at = text.indexOf(field, from);
        expectPromise(at >= 0, kTarget, "the fields are pieces of the content, in order",
                      [&] { return field; });
        from = at + field.size();
        joined += field.size();
    }
    expectPromise(joined <= text.size(), kTarget,
                  "the fields joined are never longer than the content");
}

// Without quotes every field is unquoted: the fields are the text between separators,
// blanks trimmed, and no other character is lost.
void checkUnquoted(const QString &text, const QStringList &fields)
{
    qsizetype separators = 0;
    for (const QChar c : text)
        separators += c == u',' || isLineEnd(c);
    expectPromise(fields.size() <= separators + 1, kTarget,
                  "no more fields than separators plus one");
    for (const QString &field : fields)
        expectPromise(!field.startsWith(u' ') && !field.endsWith(u' '), kTarget,
                      "an unquoted field has no blanks at its ends", [&] { return field; });
    expectPromise(withoutAny(fields.join(QString()), u" ") == withoutAny(text, u" ,\r\n"), kTarget,
                  "every character but blanks and separators is in a field");
}

} // namespace

int fuzzFieldReader(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList fields = piclink::readFields(content);
    const QString text = QString::fromLatin1(content);
    checkFields(text, fields);
    if (!content.contains('"'))
        checkUnquoted(text, fields);
    return 0;
}

QList<QByteArray> seedsFieldReader()
{
    QList<QByteArray> seeds = {
        "0x12,0x34\r\n0x56,0x78\r\n",
        "\"a,b\", c ,\"d\"x\r\n  e  ",
        "  ab  ,\n,\r\r\n\"unterminated, still one field",
        "\"\",,\"  spaced  \"\n\n\"tail\"   ,last",
        "no separators at all",
        "\r\n\r\n,,,\"\"\"\"\r",
    };
    // A reformatted picture as the transmit window loads it: hex lines of a few chunks.
    QByteArray chunks;
    for (int line = 0; line < 12; ++line) {
        for (int b = 0; b < 16; ++b)
            chunks += QByteArray::number((line * 16 + b) * 37 % 256, 16).rightJustified(2, '0');
        chunks += line % 3 == 0 ? "\r\n" : ",\n";
    }
    seeds << chunks;
    seeds << QByteArray("caf\xe9,\xff\xfe,\x01\x7f\r\n",
                        13); // bytes beyond ASCII, one character each
    return seeds;
}
