/*
 * Lays out a picture's byte texts as source code. A form from presetForm() supplies the texts
 * around the bytes, and for C the caller adds the header from cArrayHeader(). sourceText() then
 * either passes the whole body to finishOutput() by way of fieldTexts(), or slices it into lines
 * by position, which works only while all pieces have the same length.
 */
#include "convert/sourcetext.h"

#include "common/characters.h"

#include <QSet>
#include <QStringList>

namespace convert {

SourceForm presetForm(SourcePreset preset)
{
    // No preset sets perLine, so the text stays on one line until the caller chooses a length.
    SourceForm form;
    switch (preset) {
    case SourcePreset::C:
        form.texts = {QStringLiteral("0x"), QStringLiteral(", "), QString(), QStringLiteral("};")};
        form.indent = QStringLiteral("    ");
        break;
    case SourcePreset::Asm:
        form.texts = {QStringLiteral("0x"), QStringLiteral(","), QString(), QString()};
        form.lineStart = QStringLiteral("db ");
        form.delimiterAtLineEnd = false;
        break;
    case SourcePreset::Basic:
        form.texts = {QStringLiteral("&H"), QStringLiteral(","), QString(), QString()};
        form.lineStart = QStringLiteral("DATA ");
        form.delimiterAtLineEnd = false;
        break;
    case SourcePreset::None:
    case SourcePreset::Hex:
        break;
    }
    return form;
}

QString cIdentifier(const QString &baseName)
{
    static const QSet<QString> keywords = {
        "auto",     "break",  "case",     "char",     "const",    "continue", "default",  "do",
        "double",   "else",   "enum",     "extern",   "float",    "for",      "goto",     "if",
        "inline",   "int",    "long",     "register", "restrict", "return",   "short",    "signed",
        "sizeof",   "static", "struct",   "switch",   "typedef",  "union",    "unsigned", "void",
        "volatile", "while",  "bool",     "true",     "false",    "asm",      "class",    "new",
        "delete",   "this",   "template", "public",   "private",  "namespace"};
    QString name;
    name.reserve(baseName.size());
    for (const QChar c : baseName) {
        const char16_t u = c.unicode();
        // The ranges are spelled out because QChar's own letter test would also accept letters
        // such as "é", which must become "_" here.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                        (u >= u'0' && u <= u'9') || u == u'_';
        name += ok ? c : QChar(u'_');
    }
    // The empty test comes first, since an empty name has no name[0] to look at. "2x-y" ends up as
    // "img_2x_y".
    if (name.isEmpty() || name[0].isDigit())
        name.prepend(QStringLiteral("img_"));
    // The finished text is lower case, so "Int" would become a keyword too.
    if (keywords.contains(name.toLower()))
        name += QStringLiteral("_img");
    return name;
}

QString cArrayHeader(const QString &baseName)
{
    return QStringLiteral("const unsigned char %1[] = {").arg(cIdentifier(baseName));
}

OutputFormat fieldTexts(const SourceForm &form)
{
    const OutputFormat &t = form.texts;
    return {t.format, t.delimiter, t.header + form.lineStart, t.footer};
}

QString sourceText(const QString &body, int bytes, const SourceForm &form)
{
    const OutputFormat &t = form.texts;
    if (form.perLine <= 0 || bytes <= 0)
        return finishOutput(body, fieldTexts(form));

    // Characters per byte, delimiter included: "0x1f, 0x2a, " is 12 characters for 2 bytes, so 6
    // each.
    const qsizetype piece = body.size() / bytes;
    // Header and footer are left empty here because they get lines of their own; otherwise
    // finishing a line would repeat them.
    const OutputFormat bytesOnly{t.format, t.delimiter, QString(), QString()};
    const QString lineStart = lowerCased(form.lineStart);
    QStringList lines;
    if (const QString header = lowerCased(common::trimBlanks(t.header)); !header.isEmpty())
        lines << header;
    // With 10 bytes and perLine 4, first runs 0, 4, 8 and count is 4, 4, 2; the line at 8 is the
    // last, as 8 + 2 reaches 10.
    for (int first = 0; first < bytes; first += form.perLine) {
        const int count = std::min(form.perLine, bytes - first);
        const QString part = body.mid(first * piece, count * piece);
        const bool last = first + count >= bytes;
        const QString line = last || !form.delimiterAtLineEnd
                                 ? finishOutput(part, bytesOnly)
                                 : lowerCased(common::trimBlanks(part));
        lines << form.indent + lineStart + line;
    }
    if (const QString footer = lowerCased(common::trimBlanks(t.footer)); !footer.isEmpty())
        lines << footer;
    return lines.join(u'\n') + u'\n';
}

} // namespace convert
