#pragma once

#include "host.h"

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

    // The chosen file, with the default extension added when the user typed a name
    // without one: the chosen filter's extension, else the default extension.
    // Empty when cancelled.
    QString showOpen(QWidget *parent);
    QString showSave(QWidget *parent);
    std::optional<QFont> showFont(QWidget *parent, const QFont &current);

private:
    QString withExtension(const FileChoice &choice) const;

    Host &m_host;
    FileDialogSettings m_settings;
};

// "A (*.x)|*.x|B (*.y)|*.y" in the toolkit's form "A (*.x);;B (*.y)".
QString toolkitFilter(const QString &filter);
// The pattern of filter number index, e.g. "*.bas"; empty when there is none.
QString filterPattern(const QString &filter, int index);
