#include "app/panels/eeprompanel.h"

#include "app/host/host.h"
#include "app/panels/sendmessages.h"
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
    Frame10 = group("Frame10", QStringLiteral("I2C Eeprom"));
    Check1 = named(new QCheckBox, "Check1", QStringLiteral("Load"));
    Check2 = named(new QCheckBox, "Check2", QStringLiteral("Display"));
    eeprom = lineEdit("eeprom", "0000", "Start Addr");
    eeprom->setMaxLength(4);
    auto *layout = new QGridLayout(Frame10);
    layout->addLayout(labelled(label("Label13", "Load"), Check1), 0, 0);
    layout->addLayout(labelled(label("Label22", "Display"), Check2), 0, 1);
    layout->addLayout(labelled(label("Label12", "Start Addr"), eeprom), 1, 0, 1, 2);

    eepdisp = button("eepdisp", "Display");
    m_displayColumn = captionAbove(label("Label21", "EEprom"), eepdisp);

    onUserChoice(Check1, [this] { loadBoxChanged(); });
    onUserChoice(Check2, [this] { displayBoxChanged(); });
    connect(eepdisp, &QPushButton::clicked, this, &EepromPanel::displayRequested);
    connect(&m_transmitter, &piclink::Transmitter::finished, this, &EepromPanel::displayEnded);
    updateControls();
}

QString EepromPanel::startAddress() const
{
    return eeprom->text();
}

void EepromPanel::updateControls()
{
    setTickQuietly(Check1, m_mode == Mode::Load);
    setTickQuietly(Check2, m_mode == Mode::Display);
    Check1->setEnabled(m_loadBoxEnabled);
    const bool addressUsed = m_mode != Mode::Direct;
    eeprom->setEnabled(addressUsed);
    // At start-up the box shows the workspace colour, grey once a mode has been left;
    // the text stays legible on either.
    const QColor background = addressUsed  ? QApplication::palette().color(QPalette::Base)
                              : m_modeLeft ? kLeftModeGrey
                                           : QApplication::palette().color(QPalette::Mid);
    const QColor text = background.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
    QPalette p = eeprom->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, background);
        p.setColor(group, QPalette::Text,
                   addressUsed ? p.color(QPalette::Active, QPalette::Text) : text);
    }
    eeprom->setPalette(p);
    eepdisp->setEnabled(addressUsed);
}

void EepromPanel::setMode(Mode mode)
{
    const Mode from = m_mode;
    if (from == mode)
        return;
    if (from != Mode::Direct) {
        // Leaving a mode resets the address.
        m_modeLeft = true;
        eeprom->setText(QStringLiteral("0000"));
    }
    m_mode = mode;
    updateControls();
    emit modeChanged(from, mode);
}

void EepromPanel::loadBoxChanged()
{
    setMode(Check1->isChecked() ? Mode::Load : Mode::Direct);
}

void EepromPanel::displayBoxChanged()
{
    setMode(Check2->isChecked() ? Mode::Display : Mode::Direct);
}

void EepromPanel::lockLoadBox()
{
    m_loadBoxEnabled = false;
    updateControls();
}

void EepromPanel::releaseLoadBox()
{
    m_loadBoxEnabled = true;
    if (m_mode == Mode::Load)
        setMode(Mode::Direct);
    else
        updateControls();
}

void EepromPanel::sendDisplayCommand(bool horizontal, int lcdWidth, int lcdHeight)
{
    QWidget *parent = eepdisp->window();
    if (!m_port.isOpen()) {
        m_host.message(parent, kOpenPortFirst);
        return;
    }
    const common::Result<QString> command =
        piclink::displayCommand(horizontal, lcdWidth, lcdHeight, eeprom->text());
    if (!command.ok()) {
        m_host.message(parent, kCheckSettings, command.error());
        m_host.beep();
        emit displayFinished();
        return;
    }
    emit commandShown(QStringLiteral("CMD:") + command.value());
    // One character after the other without pauses, then the closing space.
    m_sendingCommand = m_transmitter.start({command.value(), QString(), QStringLiteral(" "), {}});
    if (!m_sendingCommand) {
        m_host.message(parent, kCheckSettings);
        m_host.beep();
        emit displayFinished();
    }
}

void EepromPanel::displayEnded(const piclink::SendReport &report)
{
    if (!m_sendingCommand)
        return;
    m_sendingCommand = false;
    reportSendEnd(m_host, eepdisp->window(), report);
    m_host.beep();
    emit displayFinished();
}
