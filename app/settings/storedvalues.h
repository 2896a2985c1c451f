#pragma once

#include "common/choicelist.h"

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <iterator>
#include <optional>
#include <type_traits>

// Values read back from the settings with the care a file the user may have edited, or
// that was cut short, needs: each reader gives a value only when the kept one is of the
// right kind and one the window offers, and nothing otherwise, so that the caller keeps
// its start-up value. Nothing here fails or reports.
namespace stored {

// The longest text a text box takes (QLineEdit's limit), and so the longest kept.
inline constexpr qsizetype kMaxText = 32767;

std::optional<bool> flag(const QSettings &settings, const char *key);
// A whole number from `least` to `most`, written in decimal digits (after a sign, as
// common::signedDecimalNumber() reads it).
std::optional<int> number(const QSettings &settings, const char *key, int least, int most);
// A number that is one of `offered`.
std::optional<int> numberOf(const QSettings &settings, const char *key, const QList<int> &offered);
std::optional<QString> text(const QSettings &settings, const char *key,
                            qsizetype maxLength = kMaxText);
// The index of the kept text among `names` (case as written).
std::optional<int> indexOf(const QSettings &settings, const char *key, const QStringList &names);
std::optional<QByteArray> bytes(const QSettings &settings, const char *key);

// A table of choices kept by the `name` of its entries: the kept one's index in the
// table, and keeping the entry at `index` (nothing for an index outside the table).
template <typename Table>
std::optional<int> choiceIndex(const QSettings &settings, const char *key, const Table &table)
{
    using Entry = std::decay_t<decltype(*std::begin(table))>;
    return indexOf(settings, key, common::textsOf(table, &Entry::name));
}
template <typename Table>
void keepChoice(QSettings &settings, const char *key, const Table &table, int index)
{
    if (index >= 0 && index < int(std::size(table)))
        settings.setValue(QLatin1String(key), QLatin1String(table[std::size_t(index)].name));
}

// The folder a file dialog's caller chose its last file in, kept under `key`: empty when
// none is kept or it no longer exists.
QString folder(const QSettings &settings, const char *key);
void keepFolderOf(QSettings &settings, const char *key, const QString &filePath);

} // namespace stored
