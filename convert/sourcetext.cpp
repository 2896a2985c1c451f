/*
 * Lays the text of converted bytes out as source code in the form of a preset. presetForm() gives
 * the parts that are the same for every picture, presetFormFor() adds those that depend on the
 * name and size, and sourceText() puts them around the bytes, on one line or in lines of perLine
 * bytes. Names pass through cIdentifier(), so the defines and the array of one picture agree.
 */
#include "convert/sourcetext.h"

#include "common/characters.h"

#include <QSet>
#include <QStringList>

namespace convert {

SourceForm presetForm(SourcePreset preset)
{
    // The four texts are format, delimiter, header and footer. The header stays empty because it
    // needs a name, yet the C-like presets already have their closing footer, so whoever uses this
    // form directly has to supply the opening.
    SourceForm form;
    switch (preset) {
    case SourcePreset::C:
        form.texts = {QStringLiteral("0x"), QStringLiteral(", "), QString(), QStringLiteral("};")};
        form.indent = QStringLiteral("    ");
        break;
    case SourcePreset::Asm:
        form.texts = {QStringLiteral("0x"), QStringLiteral(","), QString(), QString()};
        form.lineStart = QStringLiteral("db ");
        // Each line is a statement of its own, and a comma at its end would announce one more
        // value.
        form.delimiterAtLineEnd = false;
        break;
    case SourcePreset::Basic:
        form.texts = {QStringLiteral("&H"), QStringLiteral(","), QString(), QString()};
        form.lineStart = QStringLiteral("DATA ");
        form.delimiterAtLineEnd = false;
        break;
    case SourcePreset::Xbm:
    case SourcePreset::Arduino:
        form.texts = {QStringLiteral("0x"), QStringLiteral(", "), QString(), QStringLiteral("};")};
        form.indent = QStringLiteral("    ");
        // Twelve bytes a line, as X11 writes bitmaps: readers with short lines take them.
        if (preset == SourcePreset::Xbm)
            form.perLine = 12;
        break;
    case SourcePreset::None:
    case SourcePreset::Hex:
        break;
    }
    // Here the header and footer are lower-cased along with the bytes; with the other presets they
    // keep their capitals.
    form.lowerCaseAll = preset == SourcePreset::None;
    return form;
}

bool presetNamesPicture(SourcePreset preset)
{
    return preset == SourcePreset::C || preset == SourcePreset::Xbm ||
           preset == SourcePreset::Arduino;
}

PresetLayout presetLayout(SourcePreset preset)
{
    if (preset == SourcePreset::Xbm)
        return {true, true, true};
    if (preset == SourcePreset::Arduino)
        return {true, true, false};
    return {};
}

SourceForm presetFormFor(SourcePreset preset, const QString &baseName, int width, int height)
{
    SourceForm form = presetForm(preset);
    if (!presetNamesPicture(preset))
        return form;
    // For "logo" at 16 x 8 pixels XBM gets logo_width 16 and logo_height 8, the other two
    // LOGO_WIDTH 16 and LOGO_HEIGHT 8 inside the guard LOGO_H.
    const QString name = cIdentifier(baseName);
    const QString macro = name.toUpper();
    const QString w = QString::number(width);
    const QString h = QString::number(height);
    if (preset == SourcePreset::Xbm) {
        // As X11 writes them: the size, then the bits, the left pixel in bit 0.
        form.before = QStringList{QStringLiteral("#define %1_width %2").arg(name, w),
                                  QStringLiteral("#define %1_height %2").arg(name, h)};
        form.texts.header = QStringLiteral("static unsigned char %1_bits[] = {").arg(name);
        return form;
    }
    // A header a program may include from several files and more than once: one copy
    // of the array in every file that includes it, and the guard.
    form.before = QStringList{QStringLiteral("#ifndef %1_H").arg(macro),
                              QStringLiteral("#define %1_H").arg(macro)};
    // The array below is declared with uint8_t, so this include has to come before it.
    if (preset == SourcePreset::Arduino)
        form.before << QStringLiteral("#include <stdint.h>");
    form.before << QStringLiteral("#define %1_WIDTH %2").arg(macro, w)
                << QStringLiteral("#define %1_HEIGHT %2").arg(macro, h);
    form.texts.header = preset == SourcePreset::Arduino
                            ? QStringLiteral("static const uint8_t %1[] PROGMEM = {").arg(name)
                            : cArrayHeader(baseName);
    // Closes the #ifndef opened in the lines before the array; the two belong together. XBM has
    // returned by now and has neither.
    form.after = QStringList{QStringLiteral("#endif")};
    return form;
}

QString cIdentifier(const QString &baseName)
{
    static const QSet<QString> keywords = {
        "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else",
        "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long", "register",
        "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef",
        "union", "unsigned", "void", "volatile", "while", "bool", "true", "false", "asm", "class",
        "new", "delete", "this", "template", "public", "private", "namespace",
        // Names of the C standard library a program is likely to have in scope.
        "stdin", "stdout", "stderr", "errno", "main", "printf", "puts", "putchar", "getchar",
        "exit", "abort", "abs", "malloc", "calloc", "realloc", "free", "memcpy", "memset", "memcmp",
        "strlen", "strcpy", "strcmp", "time", "clock", "rand", "srand", "index", "signal", "remove",
        "rename", "div", "log", "exp", "pow", "sqrt", "sin", "cos", "tan", "floor", "ceil", "round",
        "y0", "y1", "j0", "j1", "gamma", "NULL", "EOF", "FILE", "size_t", "uint8_t", "int8_t",
        "uint16_t", "int16_t", "uint32_t", "int32_t", "wchar_t", "delay", "setup", "loop",
        "PROGMEM"};
    // Works on UTF-16 units: an umlaut becomes one underscore, a character outside the basic plane
    // two. Different names can end up the same, as "a-b" and "a_b" do.
    QString name;
    name.reserve(baseName.size());
    for (const QChar c : baseName) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                        (u >= u'0' && u <= u'9') || u == u'_';
        name += ok ? c : QChar(u'_');
    }
    // An identifier can neither be empty nor start with a digit: "2-up" is "2_up" by now and
    // becomes "img_2_up".
    if (name.isEmpty() || name[0].isDigit())
        name.prepend(QStringLiteral("img_"));
    // Custom texts are finished lower case, so "Int" would become a keyword too.
    static const QSet<QString> lowerKeywords = [] {
        QSet<QString> lower;
        for (const QString &k : keywords)
            lower.insert(k.toLower());
        return lower;
    }();
    // Only the comparison is in lower case; the name keeps its letters, so "Int" becomes
    // "Int_img".
    if (lowerKeywords.contains(name.toLower()))
        name += QStringLiteral("_img");
    return name;
}

QString cArrayHeader(const QString &baseName)
{
    return QStringLiteral("static const unsigned char %1[] = {").arg(cIdentifier(baseName));
}

OutputFormat fieldTexts(const SourceForm &form)
{
    const OutputFormat &t = form.texts;
    // The line start goes behind the header so that text on a single line has its "db " directly
    // before the first byte.
    return {t.format, t.delimiter, t.header + form.lineStart, t.footer};
}

QString sourceText(const QString &body, int bytes, const SourceForm &form)
{
    const OutputFormat &t = form.texts;
    const auto texts = [&form](const QString &text) {
        const QString trimmed = common::trimBlanks(text);
        return form.lowerCaseAll ? lowerCased(trimmed) : trimmed;
    };
    QStringList lines = form.before;
    // Also takes the case of no bytes, which would otherwise divide by zero further down.
    if (form.perLine <= 0 || bytes <= 0) {
        OutputFormat oneLine = fieldTexts(form);
        // Lowers the statement word alone, "DATA " to "data ", and leaves the header's letters.
        // With lowerCaseAll the flag passed to finishOutput() covers the line instead.
        if (!form.lowerCaseAll)
            oneLine.header = t.header + lowerCased(form.lineStart);
        const QString line = finishOutput(body, oneLine, form.lowerCaseAll);
        // A line that stands alone is returned without a newline; with other lines around it, the
        // text ends in one.
        if (lines.isEmpty() && form.after.isEmpty())
            return line;
        lines << line << form.after;
        return lines.join(u'\n') + u'\n';
    }

    // Characters per byte with its delimiter: "0x1F, 0x20, " gives 12 / 2 = 6. The cuts below fall
    // in the right places only if every byte is equally long and the last one carries its
    // delimiter too.
    const qsizetype piece = body.size() / bytes;
    const OutputFormat bytesOnly{t.format, t.delimiter, QString(), QString()};
    const QString lineStart = lowerCased(form.lineStart);
    if (const QString header = texts(t.header); !header.isEmpty())
        lines << header;
    // 30 bytes at 12 a line make lines of 12, 12 and 6. The last starts at byte 24, which is
    // character 144 at 6 characters a byte.
    for (int first = 0; first < bytes; first += form.perLine) {
        const int count = std::min(form.perLine, bytes - first);
        const QString part = body.mid(first * piece, count * piece);
        const bool last = first + count >= bytes;
        // Where the list goes on, the comma has to stay at the line's end and only the blank
        // behind it is trimmed. The last line, and every line of a preset without delimiters
        // there, goes through finishOutput() instead.
        const QString line = last || !form.delimiterAtLineEnd
                                 ? finishOutput(part, bytesOnly)
                                 : lowerCased(common::trimBlanks(part));
        lines << form.indent + lineStart + line;
    }
    if (const QString footer = texts(t.footer); !footer.isEmpty())
        lines << footer;
    lines << form.after;
    return lines.join(u'\n') + u'\n';
}

} // namespace convert
