/*
 * Runs the I2C EEPROM controls and sends the command that shows a stored picture. Everything on
 * screen follows from m_mode, m_loadBoxEnabled, m_modeLeft and m_picRefusal: the methods change
 * these and updateControls() redraws the widgets from them. A click on Display only emits
 * displayRequested(); sendDisplayCommand() gets the LCD size and matrix from its caller, starts
 * the transmitter, and displayEnded() finishes the job when the transmitter reports back.
 */
#include "app/panels/eeprompanel.h"

#include "app/host/host.h"
#include "app/panels/sendmessages.h"
#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"
#include "link/picprotocol.h"
#include "link/transmitter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QColor kLeftModeGrey(128, 128, 128);
} // namespace

EepromPanel::EepromPanel(Host &host, piclink::SerialPort &port, piclink::Transmitter &transmitter,
                         QObject *parent)
    : QObject(parent), m_host(host), m_port(port), m_transmitter(transmitter)
{
    m_modesFrame = group("Frame10", QStringLiteral("I2C Eeprom"));
    m_loadBox = named(new QCheckBox, "Check1", QStringLiteral("Load"));
    m_displayBox = named(new QCheckBox, "Check2", QStringLiteral("Display"));
    m_startAddressBox = lineEdit("eeprom", "0000", "Start Addr");
    // Four characters make 9999 the largest decimal address.
    m_startAddressBox->setMaxLength(4);
    explain(m_loadBox, QStringLiteral("Store the next converted picture in the I2C EEPROM at Start "
                                      "Addr"));
    explainDisabled(m_loadBox,
                    QStringLiteral("Convert has fixed it: Clear the canvas to change it."));
    explain(m_displayBox, QStringLiteral("Show a picture stored in the I2C EEPROM at Start Addr"));
    explain(m_startAddressBox,
            QStringLiteral("Where the picture starts in the EEPROM, in decimal"));
    explainDisabled(m_startAddressBox, QStringLiteral("Tick Load or Display first."));
    auto *layout = new QGridLayout(m_modesFrame);
    layout->addLayout(labelled(label("Label13", "Load"), m_loadBox), 0, 0);
    layout->addLayout(labelled(label("Label22", "Display"), m_displayBox), 0, 1);
    layout->addLayout(labelled(label("Label12", "Start Addr"), m_startAddressBox), 1, 0, 1, 2);

    m_display = button("eepdisp", "Display");
    m_displayColumn = captionAbove(label("Label21", "EEprom"), m_display);
    explain(m_display,
            QStringLiteral("Send the command that shows the picture stored at Start Addr"));

    onUserChoice(m_loadBox, [this] { loadBoxChanged(); });
    onUserChoice(m_displayBox, [this] { displayBoxChanged(); });
    connect(m_display, &QPushButton::clicked, this, &EepromPanel::displayRequested);
    // Brings the new widgets in line with Direct mode: no ticks, the address and the Display
    // button greyed.
    updateControls();
}

QString EepromPanel::startAddress() const
{
    return m_startAddressBox->text();
}

void EepromPanel::updateControls()
{
    // Both ticks are set from m_mode, which keeps the boxes exclusive: ticking Display in load
    // mode sets Mode::Display, and this line then clears Load.
    setTickQuietly(m_loadBox, m_mode == Mode::Load);
    setTickQuietly(m_displayBox, m_mode == Mode::Display);
    m_loadBox->setEnabled(m_loadBoxEnabled);
    const bool addressUsed = m_mode != Mode::Direct;
    m_startAddressBox->setEnabled(addressUsed);
    // At start-up the box shows the workspace colour, grey once a mode has been left;
    // the text stays legible on either.
    const QColor background = addressUsed  ? QApplication::palette().color(QPalette::Base)
                              : m_modeLeft ? kLeftModeGrey
                                           : QApplication::palette().color(QPalette::Mid);
    // Lightness runs from 0 to 255. The grey of a left mode has 128, not below 110, so its text is
    // black.
    const QColor text = background.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
    QPalette p = m_startAddressBox->palette();
    // A disabled box paints from the Disabled group, so setting the background for Active alone
    // would not show in Direct mode.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, background);
        p.setColor(group, QPalette::Text,
                   addressUsed ? p.color(QPalette::Active, QPalette::Text) : text);
    }
    m_startAddressBox->setPalette(p);
    m_display->setEnabled(addressUsed && m_picRefusal.isEmpty());
    // A refusal by the PIC outranks the missing tick as the reason, since ticking a box would not
    // help then.
    explainDisabled(m_display,
                    !m_picRefusal.isEmpty()
                        ? m_picRefusal
                        : QStringLiteral("Tick Load or Display under I2C Eeprom first."));
}

// An empty text lifts the refusal. The mode and the address stay as they are; only the Display
// button reacts.
void EepromPanel::setPicRefusal(const QString &why)
{
    m_picRefusal = why;
    updateControls();
}

void EepromPanel::setMode(Mode mode)
{
    const Mode from = m_mode;
    // Choosing the current mode again must not reset the address or emit modeChanged.
    if (from == mode)
        return;
    // This covers a change from Load to Display too: an address of 0128 typed for Load is 0000
    // once Display is ticked. Entering a mode from Direct leaves the text alone.
    if (from != Mode::Direct) {
        // Leaving a mode resets the address.
        m_modeLeft = true;
        m_startAddressBox->setText(QStringLiteral("0000"));
    }
    m_mode = mode;
    // Comes after m_mode and m_modeLeft are set, as it reads both, and before the signal, so that
    // slots find the controls already matching the new mode.
    updateControls();
    emit modeChanged(from, mode);
}

void EepromPanel::loadBoxChanged()
{
    // Unticking the box leads back to Direct, not to the mode before.
    setMode(m_loadBox->isChecked() ? Mode::Load : Mode::Direct);
}

void EepromPanel::displayBoxChanged()
{
    setMode(m_displayBox->isChecked() ? Mode::Display : Mode::Direct);
}

void EepromPanel::lockLoadBox()
{
    m_loadBoxEnabled = false;
    updateControls();
}

void EepromPanel::releaseLoadBox()
{
    // Set before setMode(), which redraws the controls and would otherwise leave the box greyed.
    // Display mode survives the release; only the box is enabled again.
    m_loadBoxEnabled = true;
    if (m_mode == Mode::Load)
        setMode(Mode::Direct);
    else
        updateControls();
}

void EepromPanel::sendDisplayCommand(bool horizontal, int lcdWidth, int lcdHeight)
{
    QWidget *parent = m_display->window();
    if (!m_port.isOpen()) {
        m_host.message(parent, kOpenPortFirst);
        return;
    }
    // The address goes in as typed; an error in building the command is shown to the user and
    // nothing is sent.
    const common::Result<QString> command =
        piclink::displayCommand(horizontal, lcdWidth, lcdHeight, m_startAddressBox->text());
    if (!command.ok()) {
        m_host.message(parent, kCheckSettings, command.error());
        m_host.beep();
        // No send has started, so displayEnded() will not run and the end is announced here.
        emit displayFinished();
        return;
    }
    // Emitted before the start, so the command is shown even if the transmitter then refuses it.
    emit commandShown(QStringLiteral("CMD:") + command.value());
    // One character after the other without pauses, then the closing space.
    const common::Status started =
        m_transmitter.start({command.value(),
                             QString(),
                             QStringLiteral(" "),
                             {},
                             [this](const piclink::SendReport &report) { displayEnded(report); }});
    // The callback captures this, so the panel has to outlive a running send.
    if (!started.ok()) {
        m_host.message(parent, kCheckSettings, started.error());
        m_host.beep();
        emit displayFinished();
    }
}

void EepromPanel::displayEnded(const piclink::SendReport &report)
{
    reportSendEnd(m_host, m_display->window(), report, m_transmitter.stallTime());
    m_host.beep();
    // Goes out whatever the report says, after the user has been told of the result.
    emit displayFinished();
}
