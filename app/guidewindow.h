#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QTextBrowser;

// The window's commands whose keys the guide lists, so that it shows every key they take.
struct GuideCommands
{
    const QAction *undo = nullptr;
    const QAction *redo = nullptr;
    const QAction *zoomIn = nullptr;
    const QAction *zoomOut = nullptr;
    const QAction *fit = nullptr;
    // The canvas's tools (keys while the canvas has the focus) and the moves of the
    // picture, each listed with its caption.
    QList<QAction *> tools;
    QList<QAction *> moves;
};

// "Getting Started": the road of a picture to source code or to the PIC in a few short
// steps, the keyboard shortcuts, and where the program keeps its settings.
class GuideWindow : public QWidget
{
    Q_OBJECT
public:
    // `settingsFile` is where the remembered settings are kept, as the guide shows it.
    GuideWindow(const QString &settingsFile, const GuideCommands &commands,
                QWidget *parent = nullptr);

    // The guide as plain text (what a screen reader or a copy gets).
    QString text() const;

private:
    QTextBrowser *m_text = nullptr;
};
