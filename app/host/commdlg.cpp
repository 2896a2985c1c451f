/*
 * Turns '|' filter strings into the toolkit's form and runs the open and save dialogs through the
 * host, with one settings object kept from use to use. Before each of these dialogs the caller's
 * folder is loaded into the settings; afterwards the extension is settled and the path handed on
 * to be kept under the same key. Open adds the default extension only where that names an existing
 * file, while Save adds one to a name that has none.
 */
#include "app/host/commdlg.h"

#include "app/settings/storedvalues.h"

#include <QFileInfo>

QString toolkitFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // A description left over without a pattern is dropped: "A|*.a|B" gives the single entry "A
    // (*.a)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        // The toolkit reads the patterns from the parentheses at the end.
        if (description.endsWith(u')') && description.contains(u'('))
            entries << description;
        else
            entries << QStringLiteral("%1 (%2)").arg(description, pattern);
    }
    return entries.join(QStringLiteral(";;"));
}

QString defaultSuffix(const QString &defaultExt)
{
    QString ext = defaultExt;
    // Strips the front one character at a time, so "*.*" comes out empty, which the dialog methods
    // take as no extension.
    while (ext.startsWith(u'*') || ext.startsWith(u'.'))
        ext.remove(0, 1);
    return ext;
}

QString filterPattern(const QString &filter, int index)
{
    const QStringList parts = filter.split(u'|');
    // Descriptions stand at even places and patterns at odd ones: index 1 reads part 3.
    const int at = index * 2 + 1;
    return (index >= 0 && at < parts.size()) ? parts[at].trimmed() : QString();
}

CommonDialog::CommonDialog(Host &host) : m_host(host)
{
    useBitmapSettings();
}

void CommonDialog::useBitmapSettings()
{
    m_settings.title = QStringLiteral("LCD File to Open");
    m_settings.filter = QStringLiteral("Image (*.bmp)|*.bmp");
    m_settings.fileName = QStringLiteral("*.bmp");
    m_settings.defaultExt = QStringLiteral("bmp");
    m_settings.filterIndex = 0;
    m_settings.initDir = QStringLiteral(".\\");
}

QString CommonDialog::withExtension(const FileChoice &choice) const
{
    if (choice.path.isEmpty() || !QFileInfo(choice.path).suffix().isEmpty())
        return choice.path;
    // The first pattern of the chosen filter ("*.h" of "*.h;*.c"), unless it is a wildcard.
    QString ext = filterPattern(m_settings.filter, choice.filterIndex).section(u';', 0, 0);
    // A '*' after the "*." marks a wildcard such as "*.*", and an index without a pattern gives an
    // empty string; both fall back to the default extension.
    if (!ext.startsWith(QLatin1String("*.")) || ext.indexOf(u'*', 2) >= 0)
        ext = m_settings.defaultExt;
    ext = defaultSuffix(ext);
    return ext.isEmpty() ? choice.path : choice.path + u'.' + ext;
}

void CommonDialog::openInFolderOf(const char *folderKey)
{
    m_settings.folder = stored::folder(m_host.settings(), folderKey);
}

QString CommonDialog::keptFolderOf(const char *folderKey, const QString &path)
{
    stored::keepFolderOf(m_host.settings(), folderKey, path);
    return path;
}

QString CommonDialog::showOpen(QWidget *parent, const char *folderKey)
{
    openInFolderOf(folderKey);
    // A name typed without an extension that names no file is the file with the default
    // extension, when there is one; any other name is opened as chosen.
    const QString path = m_host.openFile(parent, m_settings).path;
    // A cancelled dialog leaves this way too, with an empty path.
    if (path.isEmpty() || QFileInfo::exists(path) || !QFileInfo(path).suffix().isEmpty())
        return keptFolderOf(folderKey, path);
    const QString ext = defaultSuffix(m_settings.defaultExt);
    const QString withDefault = path + u'.' + ext;
    return keptFolderOf(folderKey,
                        !ext.isEmpty() && QFileInfo::exists(withDefault) ? withDefault : path);
}

QString CommonDialog::showSave(QWidget *parent, const char *folderKey)
{
    openInFolderOf(folderKey);
    return keptFolderOf(folderKey, withExtension(m_host.saveFile(parent, m_settings)));
}

std::optional<QFont> CommonDialog::showFont(QWidget *parent, const QFont &current)
{
    m_settings.fontFlags = 3; // screen and printer fonts
    return m_host.chooseFont(parent, current);
}
