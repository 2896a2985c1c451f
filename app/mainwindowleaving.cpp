// How the main window is left: Exit, Alt+X and the window's close ask to save a drawing
// that no Save has written, then stop a running send and keep the settings.
#include "app/host/host.h"
#include "app/mainwindow.h"
#include "app/panels/canvaspanel.h"
#include "app/panels/portpanel.h"

#include <QCloseEvent>

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_leaving && !readyToLeave()) {
        event->ignore();
        return;
    }
    leave();
    event->accept();
}

void MainWindow::exitClicked()
{
    if (!m_leaving && !readyToLeave())
        return;
    m_leaving = true; // the window's close that quitting brings asks nothing again
    leave();
    m_host.quit();
}

bool MainWindow::readyToLeave()
{
    if (!m_canvas->hasUnsavedWork())
        return true;
    switch (m_host.askToSave(this, QStringLiteral("Save the drawing before leaving?"))) {
    case SaveChoice::Save:
        return m_canvas->fsave();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void MainWindow::leave()
{
    // A send that runs stops here, and nothing of it goes out after the window.
    m_port->closeForExit();
    keepSettings();
}
