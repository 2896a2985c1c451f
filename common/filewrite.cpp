#include "common/filewrite.h"

#include <QFileInfo>
#include <QSaveFile>

namespace common {

QString writeFileAtomically(const QString &path, const QByteArray &content)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("%1 is a folder").arg(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(content) != content.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace common
