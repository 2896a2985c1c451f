#pragma once

#include <QByteArray>
#include <QString>

namespace common {

// Writes the whole file or nothing: the old content stays until the new one is
// complete. Returns the failure's description, empty on success.
QString writeFileAtomically(const QString &path, const QByteArray &content);

} // namespace common
