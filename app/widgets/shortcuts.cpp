/*
 * Writes keys in the platform's own notation, alone or in brackets after a tool tip.
 */
#include "app/widgets/shortcuts.h"

namespace shortcuts {

QString keyText(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

QString withKey(const QString &does, const QKeySequence &key)
{
    return does + QStringLiteral(" (") + keyText(key) + u')';
}

} // namespace shortcuts
