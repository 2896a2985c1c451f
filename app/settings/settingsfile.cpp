#include "app/settings/settingsfile.h"

#include "common/filewrite.h"

#include <QByteArrayView>
#include <QChar>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

namespace stored {

namespace {

// The character an INI escape at `at` stands for ("\x40", "\100": '@'), or the
// character itself; `at` moves past it.
char32_t unescapedAt(const QByteArray &line, qsizetype &at)
{
    if (line[at] != '\\' || at + 1 >= line.size())
        return char32_t(quint8(line[at++]));
    const char kind = line[at + 1];
    if (kind == 'x') {
        at += 2;
        char32_t code = 0;
        while (at < line.size()) {
            const int digit = QChar::fromLatin1(line[at]).digitValue();
            const qsizetype letter = QByteArrayView("abcdef").indexOf(char(line[at] | 0x20));
            if (digit < 0 && letter < 0)
                break;
            code = (code * 16 + char32_t(digit >= 0 ? qsizetype(digit) : 10 + letter)) & 0x1FFFFF;
            ++at;
        }
        return code;
    }
    if (kind >= '0' && kind <= '7') {
        ++at;
        char32_t code = 0;
        while (at < line.size() && line[at] >= '0' && line[at] <= '7')
            code = (code * 8 + char32_t(line[at++] - '0')) & 0x1FFFFF;
        return code;
    }
    at += 2;
    return char32_t(quint8(kind));
}

// Whether a value line holds an element the toolkit decodes as a serialized value: one
// that starts (after blanks and quotes) with '@', other than "@@" (a text starting with
// '@') and "@ByteArray(". The elements are the value and each part after a comma
// outside quotes.
bool holdsSerializedValue(const QByteArray &line, qsizetype valueStart)
{
    bool quoted = false;
    bool elementStart = true;
    qsizetype at = valueStart;
    while (at < line.size()) {
        const char raw = line[at];
        if (elementStart && (raw == ' ' || raw == '\t')) {
            ++at;
            continue;
        }
        const char32_t c = unescapedAt(line, at);
        const bool escaped = raw == '\\';
        if (!escaped && c == U'"') {
            quoted = !quoted;
            continue;
        }
        if (elementStart && c == U'@') {
            const QByteArray rest = line.mid(at, 10);
            if (!rest.startsWith('@') && !rest.startsWith("ByteArray("))
                return true;
        }
        elementStart = !quoted && !escaped && c == U',';
    }
    return false;
}

} // namespace

std::optional<QStringList> dropUnsafeValues(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QByteArray kept;
    QStringList dropped;
    bool continued = false; // the line before ended in a backslash
    while (!file.atEnd()) {
        QByteArray line = file.readLine(kMaxSettingsLine + 1);
        // A line too long is read on in pieces and dropped; its start names it.
        bool tooLong = false;
        while (!line.endsWith('\n') && !file.atEnd()) {
            tooLong = true;
            if (file.readLine(kMaxSettingsLine + 1).endsWith('\n'))
                break;
        }
        const QByteArray text = line.endsWith('\n') ? line.chopped(1) : line;
        const qsizetype equals = text.indexOf('=');
        // A line ending in an odd number of backslashes goes on in the next one.
        qsizetype backslashes = 0;
        while (backslashes < text.size() && text[text.size() - 1 - backslashes] == '\\')
            ++backslashes;
        const bool continues = backslashes % 2 == 1;
        const bool isValue = equals > 0 && !text.startsWith(';') && !text.startsWith('[');
        if (continued || continues || tooLong ||
            (isValue && holdsSerializedValue(text, equals + 1)))
            dropped << QString::fromUtf8(
                           text.left(equals > 0 ? std::min<qsizetype>(equals, 80) : 80))
                           .trimmed();
        else
            kept += line;
        continued = continues;
    }
    file.close();
    if (!dropped.isEmpty() && !common::writeFileAtomically(path, kept).ok())
        return std::nullopt;
    return dropped;
}

std::unique_ptr<QSettings> openSettingsFile(const QString &path)
{
    if (dropUnsafeValues(path))
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    // The file holds what cannot be read safely and cannot be rewritten (read-only): this
    // run starts from the defaults and keeps its settings in a folder of its own, removed
    // at the end.
    static QTemporaryDir ownFolder;
    return std::make_unique<QSettings>(ownFolder.filePath(QStringLiteral("settings.conf")),
                                       QSettings::IniFormat);
}

} // namespace stored
