/*
 * Finds a program that shows information about the system and returns its path without starting
 * it. The first candidate found wins, and an empty string tells the caller that there is none.
 */
#include "app/host/systeminfo.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {
#ifdef Q_OS_WIN
// A string value under HKEY_LOCAL_MACHINE, or empty when the key or value is missing.
QString machineRegistryString(const QString &key, const QString &name)
{
    const QSettings settings(QStringLiteral("HKEY_LOCAL_MACHINE\\") + key, QSettings::NativeFormat);
    QString value = settings.value(name).toString();
    // A registry string can be stored with its closing null character, which would otherwise
    // become part of the path.
    if (value.endsWith(QChar(0)))
        value.chop(1);
    return value;
}
#endif
} // namespace

QString findSystemInfoTool()
{
#ifdef Q_OS_WIN
    // This value is the path of the tool itself and is returned as it stands. The second one names
    // only a folder, so the file name is added and the file has to exist.
    const QString direct = machineRegistryString(
        QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"));
    if (!direct.isEmpty())
        return direct;
    const QString folder = machineRegistryString(
        QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"));
    if (!folder.isEmpty()) {
        const QString path = folder + QStringLiteral("\\MSINFO32.EXE");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
#else
    // The order is the order of preference, since the search ends at the first one installed.
    static const QStringList known = {"hardinfo2", "hardinfo", "kinfocenter",
                                      "gnome-system-monitor", "xfce4-taskmanager"};
    for (const QString &name : known) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
#endif
}
