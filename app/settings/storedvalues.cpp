/*
 * Reads settings entries as checked values and writes back a file's folder. The readers build on
 * each other: flag() and number() take their text from plainText(), numberOf() narrows number(),
 * and indexOf() and folder() start from text(). A missing key gives an invalid QVariant, which
 * fails each type check, so it ends like a malformed value: nothing, or an empty string from
 * folder().
 */
#include "app/settings/storedvalues.h"

#include "common/characters.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaType>
#include <QSettings>
#include <QVariant>

namespace stored {

namespace {
// A text of the file as it stands: an INI file gives every value as text, a value just
// set is still of its own type.
std::optional<QString> plainText(const QSettings &settings, const char *key)
{
    const QVariant v = settings.value(QLatin1String(key));
    switch (v.typeId()) {
    // A bool just set turns into "true" or "false" here, the two spellings flag() compares with.
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
        return v.toString();
    default:
        return std::nullopt;
    }
}
} // namespace

std::optional<bool> flag(const QSettings &settings, const char *key)
{
    const std::optional<QString> t = plainText(settings, key);
    // An empty optional equals neither word, so a missing key falls through to nothing, as do "1"
    // and "TRUE".
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<int> number(const QSettings &settings, const char *key, int least, int most)
{
    const std::optional<QString> t = plainText(settings, key);
    return t ? common::signedDecimalNumber(*t, least, most) : std::nullopt;
}

std::optional<int> numberOf(const QSettings &settings, const char *key, const QList<int> &offered)
{
    // Offered numbers must lie within 0 to 1,000,000: number() turns others away before the list
    // is searched.
    const std::optional<int> n = number(settings, key, 0, 1'000'000);
    if (!n || !offered.contains(*n))
        return std::nullopt;
    return n;
}

std::optional<QString> text(const QSettings &settings, const char *key, qsizetype maxLength)
{
    const QVariant v = settings.value(QLatin1String(key));
    // An INI value with an unquoted comma arrives as a string list and is refused here.
    if (v.typeId() != QMetaType::QString || v.toString().size() > maxLength)
        return std::nullopt;
    return v.toString();
}

std::optional<int> indexOf(const QSettings &settings, const char *key, const QStringList &names)
{
    const std::optional<QString> t = text(settings, key);
    // With duplicate names the first index wins.
    const qsizetype i = t ? names.indexOf(*t) : -1;
    if (i < 0)
        return std::nullopt;
    return int(i);
}

std::optional<QByteArray> bytes(const QSettings &settings, const char *key)
{
    const QVariant v = settings.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

QString folder(const QSettings &settings, const char *key)
{
    const std::optional<QString> dir = text(settings, key);
    if (!dir || dir->isEmpty() || !QFileInfo(*dir).isDir())
        return {};
    return *dir;
}

void keepFolderOf(QSettings &settings, const char *key, const QString &filePath)
{
    // An empty path leaves the folder kept earlier; "/a/b/c.png" keeps "/a/b".
    if (!filePath.isEmpty())
        settings.setValue(QLatin1String(key), QFileInfo(filePath).absolutePath());
}

} // namespace stored
