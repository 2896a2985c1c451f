#pragma once

#include <QKeySequence>
#include <QString>

// The keys of the window's main buttons, one list for the buttons, their tool tips and
// Getting Started. They keep off the canvas's own keys: plain letters while it has the
// focus, Ctrl+Shift with a letter other than C and Alt with an arrow for its Edit menu.
namespace shortcuts {
inline const QKeySequence kConvert{Qt::CTRL | Qt::Key_Return};
inline const QKeySequence kLoad{Qt::CTRL | Qt::Key_L};
inline const QKeySequence kImport{Qt::CTRL | Qt::Key_I};
inline const QKeySequence kSaveCanvas{Qt::CTRL | Qt::Key_S};
inline const QKeySequence kCopyOutput{Qt::CTRL | Qt::SHIFT | Qt::Key_C};
inline const QKeySequence kPreview{Qt::CTRL | Qt::Key_P};

// The key as the system names it, e.g. "Ctrl+Return".
QString keyText(const QKeySequence &key);
// A tool tip with the key behind it: "Turn ... (Ctrl+Return)".
QString withKey(const QString &does, const QKeySequence &key);
} // namespace shortcuts
