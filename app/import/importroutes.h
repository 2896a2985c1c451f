#pragma once

#include "app/host/host.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>

class ImportPicture;
class ImportReading;
class PictureJobs;
class QSettings;
class QWidget;

// Brings a picture of any format onto the canvas through the "Import Picture" dialog:
// a file the user picks, a file or picture dropped on the canvas, or the clipboard's
// picture pasted with Ctrl+V on the canvas. The picture is read off the window's thread
// (ImportReading shows it and can cancel it), and the dialog opens once it is read. A
// picture that cannot be read gets an "Error: " message; an error or Cancel changes
// nothing.
class ImportRoutes : public QObject
{
    Q_OBJECT
public:
    // Takes drops and Ctrl+V on the canvas view; lcdSize tells the LCD size of the moment.
    ImportRoutes(Host &host, QWidget *canvasView, std::function<QSize()> lcdSize,
                 QObject *parent = nullptr);

    // "Import...": the file dialog, then the import dialog.
    void chooseFile();
    // The clipboard's picture into the import dialog.
    void paste();

signals:
    // OK in the import dialog: the one-bit picture at the LCD's size, and the file it
    // came from (empty for the clipboard's picture).
    void accepted(const QImage &picture, const QString &filePath);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the picture for the dialog's first placement, then opens the dialog; a reading
    // still going on is stopped first.
    void run(ImportPicture source);
    void stopReading();
    void openDialog(ImportPicture source);
    void error(const QString &why);

    Host &m_host;
    QWidget *m_view;
    std::function<QSize()> m_lcdSize;
    FileDialogSettings m_settings; // its own: the bitmap dialogs stay as they are
    PictureJobs *m_jobs;
    QPointer<ImportReading> m_reading;          // made with the first reading
    std::shared_ptr<ImportPicture> m_beingRead; // while it is read
    std::shared_ptr<std::atomic<bool>> m_stopReading;
};

class ImportDialog;
// The import dialog's choices as the settings keep them, by the names of the tables'
// entries: a kept name that is no longer offered leaves the dialog's own start.
void restoreImportChoices(const QSettings &settings, ImportDialog &dialog);
void keepImportChoices(QSettings &settings, const ImportDialog &dialog);
