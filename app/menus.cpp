// Handlers of the menu bar and the QuickHelp button.
#include "mainwindow.h"

#include "aboutwindow.h"
#include "helptext.h"
#include "helpwindow.h"

// Closes an open port before asking the host to quit, and opens the about and help windows, each
// created only while its pointer is null.
void MainWindow::exitClicked()
{
    if (MSComm1->isOpen())
        MSComm1->close();
    m_host.quit();
}

namespace {
template <typename W> void bringForward(W *window)
{
    // For a window already visible show() changes nothing, so raising and activating it are needed
    // too.
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void MainWindow::aboutClicked()
{
    if (!m_about)
        m_about = new AboutWindow(m_host, this);
    bringForward(m_about.data());
}

void MainWindow::helpClicked()
{
    if (!m_help)
        m_help = new HelpWindow(this);
    bringForward(m_help.data());
}

void MainWindow::quickHelpClicked()
{
    message(quickHelpText());
}
