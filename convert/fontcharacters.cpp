/*
 * Turns typed code ranges or sample text into one sorted, repeat-free list of character codes, and
 * turns such a list back into runs, range text and names. The order matters to what follows:
 * rangesOf() compares each code only with the end of the latest run, and rangeText() builds on
 * those runs. No state is kept between calls.
 */
#include "convert/fontcharacters.h"

#include <QStringList>

#include <algorithm>

namespace convert {

namespace {

constexpr char32_t kLastCode = 0x10FFFF;

bool isSurrogate(qint64 code)
{
    return code >= 0xD800 && code <= 0xDFFF;
}

// A decimal or "0x" hex number of one part, or -1.
qint64 codeOf(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qint64 value = -1;
    // The first character must be a digit because toLongLong() would also take a sign, so "+65" is
    // refused. A bare "0x" leaves ok false.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else if (!t.isEmpty() && t[0].isDigit())
        value = t.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > qint64(kLastCode))
        return -1;
    return value;
}

} // namespace

common::Result<QList<char32_t>> parseCharacterRanges(const QString &text)
{
    if (text.trimmed().isEmpty())
        return common::Status::failure(QStringLiteral("no characters given"));
    QList<char32_t> codes;
    for (const QString &part : text.split(u',')) {
        const qsizetype dash = part.indexOf(u'-');
        const qint64 first = codeOf(dash < 0 ? part : part.left(dash));
        // The split is at the first dash only: "1-2-3" leaves "2-3" as the end, which is no
        // number, and "-5" leaves an empty start. Both fail below.
        const qint64 last = dash < 0 ? first : codeOf(part.mid(dash + 1));
        const QString shown = part.trimmed();
        if (first < 0 || last < 0)
            return common::Status::failure(
                QStringLiteral("'%1' is not a character code or a range of them").arg(shown));
        if (last < first)
            return common::Status::failure(
                QStringLiteral("the range '%1' ends before it starts").arg(shown));
        // The last test catches a range that spans the block with both ends outside it, such as
        // 0xD000-0xE000.
        if (isSurrogate(first) || isSurrogate(last) || (first < 0xD800 && last > 0xDFFF))
            return common::Status::failure(
                QStringLiteral("'%1' holds surrogate codes (U+D800 to U+DFFF), which are "
                               "no characters")
                    .arg(shown));
        // Checked before the codes are appended, so an oversized range is never expanded. Repeats
        // still count here: "32-126,32-126" counts as 190.
        if (last - first + 1 + codes.size() > kMaxTableCharacters)
            return common::Status::failure(
                QStringLiteral("more than %1 characters").arg(kMaxTableCharacters));
        for (qint64 c = first; c <= last; ++c)
            codes << char32_t(c);
    }
    // unique() drops only neighbouring repeats, so the sort must come first.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

QList<char32_t> charactersOfText(const QString &text)
{
    QList<char32_t> codes;
    // UCS-4 makes a surrogate pair one code, so characters beyond U+FFFF stay whole.
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            codes << c;
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

QList<CharacterRange> rangesOf(const QList<char32_t> &codes)
{
    QList<CharacterRange> ranges;
    for (int i = 0; i < codes.size(); ++i) {
        // Codes 32, 33, 34, 176 give the runs 32-34 from index 0 and 176-176 from index 3. A
        // repeated code would start a run of its own.
        if (!ranges.isEmpty() && codes[i] == ranges.last().last + 1)
            ranges.last().last = codes[i];
        else
            ranges << CharacterRange{codes[i], codes[i], i};
    }
    return ranges;
}

QString rangeText(const QList<char32_t> &codes)
{
    QStringList parts;
    for (const CharacterRange &r : rangesOf(codes)) {
        parts << (r.first == r.last ? QString::number(r.first)
                                    : QStringLiteral("%1-%2").arg(r.first).arg(r.last));
    }
    return parts.join(u',');
}

QString characterName(char32_t code)
{
    if (code > 0x20 && code < 0x7F)
        return QStringLiteral("%1 '%2'").arg(code).arg(QChar(char16_t(code)));
    if (code == 0x20)
        return QStringLiteral("32 ' '");
    // Padding is to at least four digits, so 176 gives "176 U+00B0", while longer codes keep all
    // their digits.
    return QStringLiteral("%1 U+%2").arg(code).arg(
        QString::number(code, 16).toUpper().rightJustified(4, u'0'));
}

} // namespace convert
