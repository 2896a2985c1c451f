// Handlers of the I2C EEPROM frame: load and display modes and the display command.
#include "mainwindow.h"

#include "picprotocol.h"
#include "textbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
const QColor kLeftModeGrey(128, 128, 128);
QColor windowBackground()
{
    return QApplication::palette().color(QPalette::Base);
}
} // namespace

// The colour is set for all three groups because a disabled box paints from the Disabled one; with
// only Active set, the grey would not show.
void MainWindow::setAddressBoxEnabled(bool enabled, const QColor &background)
{
    eeprom->setEnabled(enabled);
    QPalette p = eeprom->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, background);
    eeprom->setPalette(p);
}

// Runs the mode's change method only if the box was ticked. That also ends the calls between the
// two modes: ticking Check1 unticks Check2, which runs displayModeChanged(false), and that branch
// unticks nothing more. A box other than Check1 is taken as Check2.
void MainWindow::uncheckAndNotify(QCheckBox *box)
{
    const bool wasTicked = box->checkState() == Qt::Checked;
    box->setChecked(false);
    if (wasTicked) {
        if (box == Check1)
            loadModeChanged(false);
        else
            displayModeChanged(false);
    }
}

void MainWindow::loadModeClicked()
{
    loadModeChanged(Check1->checkState() == Qt::Checked);
}

void MainWindow::displayModeClicked()
{
    displayModeChanged(Check2->checkState() == Qt::Checked);
}

void MainWindow::loadModeChanged(bool ticked)
{
    if (ticked) {
        // Must come first: leaving display mode greys the address box, resets the address, sets
        // the delay to 20 and disables eepdisp. The lines below then set this mode's own values,
        // such as 200; in the reverse order they would be undone.
        uncheckAndNotify(Check2);
        Command16->setText(QStringLiteral("Load Eeprom"));
        setAddressBoxEnabled(true, windowBackground());
        Frame7->setTitle(QStringLiteral("Directly load  I2C Eeprom"));
        m_ws.eepromLoad = true;
        xmitdelay->setText(QStringLiteral("200"));
        eepdisp->setEnabled(true);
    } else {
        Command16->setText(QStringLiteral("Send to LCD"));
        setAddressBoxEnabled(false, kLeftModeGrey);
        Frame7->setTitle(QStringLiteral("Directly load LCD"));
        eeprom->setText(QStringLiteral("0000"));
        m_ws.eepromLoad = false;
        xmitdelay->setText(QStringLiteral("20"));
        eepdisp->setEnabled(false);
    }
}

void MainWindow::displayModeChanged(bool ticked)
{
    if (ticked) {
        // First again, because leaving load mode restores the "Send to LCD" caption and disables
        // the address box and eepdisp, both of which are enabled again below.
        uncheckAndNotify(Check1);
        Command16->setEnabled(false);
        setAddressBoxEnabled(true, windowBackground());
        m_ws.eepromLoad = false;
        xmitdelay->setText(QStringLiteral("20"));
        eepdisp->setEnabled(true);
    } else {
        Command16->setEnabled(true);
        setAddressBoxEnabled(false, kLeftModeGrey);
        eeprom->setText(QStringLiteral("0000"));
        m_ws.eepromLoad = false;
        xmitdelay->setText(QStringLiteral("20"));
        eepdisp->setEnabled(false);
    }
}

// Needs an open port. Timer1 stands still during the exchange and starts again after success and
// failure alike, so a return added between the two would leave it stopped.
void MainWindow::eepromDisplayClicked()
{
    if (!MSComm1->isOpen()) {
        message(QStringLiteral("Please, open Comm Port first."));
        return;
    }
    Command16->setEnabled(false);
    if (MSComm1->isOpen()) {
        Timer1->stop();
        showBusyLook();
        // isHidden tells whether LCD itself was hidden, as matrixOptionClicked does for the
        // vertical matrix. isVisible would also be false whenever a parent is not showing.
        const piclink::DisplayCommand cmd = piclink::displayCommand(!LCD->isHidden(), m_ws.lcdWidth,
                                                                    m_ws.lcdHeight, eeprom->text());
        // An empty status means no error so far, and each step runs only while it stays empty: an
        // error in building the command sends nothing, a failed character stops the loop, and
        // drain waits only for a complete command.
        piclink::Status status = cmd.error;
        if (status.isEmpty()) {
            Text2->setText(QStringLiteral("CMD:") + cmd.command);
            // One character at a time without pauses, then the closing space.
            for (const QChar c : cmd.command + u' ') {
                status = MSComm1->write(QString(c));
                if (!status.isEmpty())
                    break;
            }
            if (status.isEmpty())
                status = MSComm1->drain();
        }
        if (!status.isEmpty())
            message(QStringLiteral("Error - Check Settings!"));
        showOpenLook();
        Timer1->start();
    }
    m_host.beep();
    Command16->setEnabled(true);
}
