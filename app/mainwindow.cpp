#include "mainwindow.h"

#include "aboutwindow.h"
#include "helpwindow.h"
#include "textbox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
// The system's application-workspace colour, which the address box shows at start-up.
QColor workspaceColor()
{
    return QApplication::palette().color(QPalette::Mid);
}
} // namespace

MainWindow::MainWindow(Host &host, QWidget *parent)
    : QMainWindow(parent), m_host(host), m_canvas(240, 64), m_commdlg(host),
      MSComm1(host.createSerialPort())
{
    buildControls();
    buildMenus();
    setAddressBoxEnabled(false, workspaceColor());
    showClosedState();
    updatePortToolTips();
    startUp();
}

MainWindow::~MainWindow() = default;

void MainWindow::message(const QString &text)
{
    m_host.message(this, text);
}

void MainWindow::setBusyPointer(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_session) {
        // A send holds the window; closing waits until it has ended or been cancelled.
        event->ignore();
        return;
    }
    if (MSComm1->isOpen())
        MSComm1->close();
    event->accept();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text2 && event->type() == QEvent::KeyPress)
        return transmitKeyPressed(static_cast<QKeyEvent *>(event));
    return QMainWindow::eventFilter(watched, event);
}
