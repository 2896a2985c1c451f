#pragma once

#include "app/host/host.h"

#include <optional>

class QWidget;

// The program's one dialog component: file-open, file-save and font dialogs whose
// settings stay from one use to the next, as callers set them.
class CommonDialog
{
public:
    explicit CommonDialog(Host &host);

    FileDialogSettings &settings() { return m_settings; }
    const FileDialogSettings &settings() const { return m_settings; }

    // Back to the design values: the bitmap dialog of "Load" and "Save".
    void useBitmapSettings();

    // The chosen file; empty when cancelled. Open: a typed name without an extension
    // that names no file stands for the file with the default extension. Save: a name
    // without an extension gets the chosen filter's extension, else the default one.
    // While the initial directory is the current one, the dialog opens in the folder
    // of the caller's last file, kept in the settings under `folderKey`.
    QString showOpen(QWidget *parent, const char *folderKey);
    QString showSave(QWidget *parent, const char *folderKey);
    std::optional<QFont> showFont(QWidget *parent, const QFont &current);

private:
    QString withExtension(const FileChoice &choice) const;
    // The caller's folder for the dialog, and the folder of the file chosen kept.
    void openInFolderOf(const char *folderKey);
    QString keptFolderOf(const char *folderKey, const QString &path);

    Host &m_host;
    FileDialogSettings m_settings;
};

// The filters of the Save of the output window's text, which the Font Table's Save shares.
inline constexpr const char *kOutputSaveFilter =
    "Text(*.txt)|*.txt|Basic (*.bas)|*.bas|C source (*.h *.c)|*.h;*.c|"
    "Assembler (*.asm *.inc)|*.asm;*.inc";

// "A (*.x)|*.x|B (*.y)|*.y" in the toolkit's form "A (*.x);;B (*.y)".
QString toolkitFilter(const QString &filter);
// A default extension as a bare suffix: "*.txt", ".txt" and "txt" give "txt".
QString defaultSuffix(const QString &defaultExt);
// The pattern of filter number index, e.g. "*.bas"; empty when there is none.
QString filterPattern(const QString &filter, int index);
