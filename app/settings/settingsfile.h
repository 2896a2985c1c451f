#pragma once

#include <QString>
#include <QStringList>

class QSettings;

#include <memory>
#include <optional>

// The settings file opened with the care a file edited by hand or by another program
// needs: the toolkit decodes a kept value the moment any key of its section is read,
// and decodes a serialized variant's lists by recursion without bound (a list nested
// 100,000 deep overflows the stack at every start). So before the file is opened, the
// values no reader here takes and the toolkit cannot read safely are dropped from it,
// and the callers' defaults are used for them.
namespace stored {

// The longest line of the settings file kept: a text box's longest text, every
// character escaped, fits several times over.
inline constexpr qsizetype kMaxSettingsLine = 1024 * 1024;

// Removes from the INI file at `path` every line that holds a serialized value other
// than a byte array ("@Variant(...)", "@Rect(...)", in any element of a list and however
// escaped), that is longer than kMaxSettingsLine, or that continues on the next line
// (which the program never writes). The file is rewritten (atomically) only when a line
// was dropped; the keys dropped are given back. A missing file drops nothing; nothing
// is given back when the file held unsafe lines and could not be rewritten.
std::optional<QStringList> dropUnsafeValues(const QString &path);

// The settings in the INI file at `path`, its unsafe values dropped first.
std::unique_ptr<QSettings> openSettingsFile(const QString &path);

} // namespace stored
