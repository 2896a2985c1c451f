/*
 * Runs the serial link to the PIC: choosing port and speed, opening and closing, showing what
 * arrives, and reporting a line that fails. While the port is open a timer calls poll(), which
 * moves input into the receive window. A lost device can be noticed by the poll or by the
 * transmitter; both ways meet in reportLoss(), which tells the user once per opening and closes
 * the port. The look of the controls follows the port, so it is changed after open() or close()
 * has succeeded.
 */
#include "app/panels/portpanel.h"

#include "app/host/devicesdialog.h"
#include "app/host/host.h"
#include "app/panels/sendmessages.h"
#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/receivewindow.h"
#include "app/widgets/textbox.h"
#include "app/widgets/userchoice.h"
#include "link/handshake.h"
#include "link/receivetext.h"
#include "link/transmitter.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {
// Twenty reads a second while the port is open.
constexpr std::chrono::milliseconds kPollInterval{50};
const QColor kClosedColor(192, 0, 0);
const QColor kOpenColor(0, 192, 0);
const QColor kBusyColor(255, 128, 0);
const QColor kReceiveOpenColor(255, 255, 192);
// Also serves as a marker: poll() and closePort() compare the receive window with it to tell
// whether anything has arrived since Open.
const QString kWaiting = QStringLiteral("Waiting.....");
} // namespace

QString openFailureDetail(const QString &reason)
{
    QString detail = reason;
    // The first letter is left out so that "Permission" and "permission" both match.
    if (reason.contains(QLatin1String("ermission")))
        detail += QStringLiteral("\nSerial ports belong to the group \"dialout\": add yourself "
                                 "with \"sudo usermod -aG dialout $USER\", then log out and in "
                                 "again.");
    return detail;
}

// Members are initialised in the order of their declaration, so m_serialPort must be declared
// before m_transmitter, whose initialiser dereferences it.
PortPanel::PortPanel(Host &host, QObject *parent)
    : QObject(parent), m_host(host), m_serialPort(host.createSerialPort()),
      m_transmitter(std::make_unique<piclink::Transmitter>(*m_serialPort))
{
    m_controls = named(new QWidget, "Frame3");
    m_portOptions[0] =
        named(new QRadioButton(QStringLiteral("Com1")), "Option1_0", QStringLiteral("Com1"));
    m_portOptions[1] =
        named(new QRadioButton(QStringLiteral("Com2")), "Option1_1", QStringLiteral("Com2"));
    m_portOptions[0]->setChecked(true);
    tabToChosenOption({m_portOptions[0], m_portOptions[1]});
    m_devices = button("cmdDevices", "Devices...");
    m_settingsList = listBox("List1", {}, "Port Settings", 5, QStringLiteral("19200,n,8,1"));
    m_openClose = button("cmdcomm", "Open");
    m_settingsLabel = label("Label2", "Setting");
    m_statusLabel = label("comm", "OFF");
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setAutoFillBackground(true);
    m_statusLabel->setMinimumWidth(60);
    auto *layout = new QGridLayout(m_controls);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_portOptions[0], 0, 0);
    layout->addWidget(m_portOptions[1], 1, 0);
    layout->addWidget(m_devices, 2, 0);
    layout->addWidget(m_settingsList, 0, 1, 4, 1);
    layout->addWidget(m_openClose, 0, 2);
    layout->addWidget(m_settingsLabel, 1, 2);
    layout->addWidget(m_statusLabel, 2, 2);

    m_transmitActive = label("lblxmit", "Transmit Window Active");
    m_transmitActive->hide();
    m_receiveWindow = named(new ReceiveWindow(piclink::kReceiveWindowLimit), "Text1",
                            QStringLiteral("Receive Window"));
    m_receiveWindow->setText(QStringLiteral("Serial Input from PIC\r\n"));
    m_receiveWindow->setTabChangesFocus(true); // as in the other text windows
    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("Timer1"));
    m_pollTimer->setInterval(kPollInterval);

    connect(m_openClose, &QPushButton::clicked, this, &PortPanel::portButtonClicked);
    connect(m_devices, &QPushButton::clicked, this, &PortPanel::devicesClicked);
    // Connected before the list is filled, because the constructor relies on this handler when it
    // selects the first row at its end.
    connect(m_settingsList, &QListWidget::currentRowChanged, this, &PortPanel::settingsChosen);
    connect(m_pollTimer, &QTimer::timeout, this, &PortPanel::poll);
    connect(m_transmitter.get(), &piclink::Transmitter::deviceLost, this,
            &PortPanel::lostDuringSend);

    setCommLook(QStringLiteral("OFF"), kClosedColor);
    // Placeholder tips until the port list is ready; updatePortToolTips() then replaces them.
    for (int n = 1; n <= 2; ++n)
        explain(m_portOptions[std::size_t(n - 1)],
                QStringLiteral("Use Com%1 (looking for serial ports...)").arg(n));
    explain(m_devices, QStringLiteral("Choose which serial device is Com1 and which is Com2"));
    explain(m_settingsList, QStringLiteral("The port's speed; 8 data bits, no parity, 1 stop bit"));
    explainOpenClose();
    explain(m_receiveWindow, QStringLiteral("What the PIC sends back while the port is open"));
    // The callback may come after the panel is gone. The QPointer turns null then, and the call
    // does nothing.
    m_host.whenPortsListed([self = QPointer<PortPanel>(this)] {
        if (self)
            self->updatePortToolTips();
    });
    for (int baud : piclink::kBaudRates)
        m_settingsList->addItem(piclink::settingsText(baud));
    // item(0) is dereferenced without a test, so kBaudRates must hold at least one rate.
    m_settingsLabel->setText(m_settingsList->item(0)->text());
    m_settingsList->setCurrentRow(0); // its handler gives the port the first settings
}

PortPanel::~PortPanel()
{
    // The transmitter goes before the port it writes to.
    m_transmitter.reset();
}

bool PortPanel::isOpen() const
{
    return m_serialPort->isOpen();
}

int PortPanel::portNumber() const
{
    return m_portOptions[0]->isChecked() ? 1 : 2;
}

QString PortPanel::settingsText() const
{
    const QListWidgetItem *item = m_settingsList->currentItem();
    return item ? item->text() : QString();
}

void PortPanel::choosePort(int number)
{
    // Other numbers change nothing. The choice is read by openPort(), so a port that is already
    // open keeps running until it is closed.
    if (number == 1 || number == 2)
        m_portOptions[std::size_t(number - 1)]->setChecked(true);
}

void PortPanel::chooseSettings(const QString &settings)
{
    // The whole text must match, as in "19200,n,8,1"; settings not in the list leave the choice as
    // it is. A new row reaches the port through settingsChosen().
    const QList<QListWidgetItem *> found = m_settingsList->findItems(settings, Qt::MatchExactly);
    if (!found.isEmpty())
        m_settingsList->setCurrentItem(found.first());
}

void PortPanel::setCommLook(const QString &caption, const QColor &background)
{
    m_statusLabel->setText(caption);
    // The Window colour shows only because the constructor turned on autoFillBackground for this
    // label.
    QPalette p = m_statusLabel->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, Qt::white);
    m_statusLabel->setPalette(p);
}

void PortPanel::showLineBusy(bool busy)
{
    // The end of a send on a closed port changes nothing, so the "OFF" that closePort() set stays.
    if (busy)
        setCommLook(QStringLiteral("Busy"), kBusyColor);
    else if (m_serialPort->isOpen())
        setCommLook(QStringLiteral("ON"), kOpenColor);
}

void PortPanel::portButtonClicked()
{
    if (m_serialPort->isOpen())
        closePort();
    else
        openPort();
}

void PortPanel::openPort()
{
    m_receiveWindow->setText(kWaiting);
    const int number = portNumber();
    common::Status status;
    if (QListWidgetItem *item = m_settingsList->currentItem())
        status = m_serialPort->setSettings(item->text());
    // Settings and port number go in before open(). Refused settings skip the opening and end in
    // the same message as a failed one.
    if (status.ok()) {
        m_serialPort->setPort(number);
        status = m_serialPort->open();
    }
    if (!status.ok()) {
        m_host.message(m_controls->window(), QStringLiteral("Error opening Comm:%1").arg(number),
                       openFailureDetail(status.error()));
        return;
    }
    // Each opening may report one loss of its own.
    m_lossReported = false;
    m_pollTimer->start();
    m_receiveWindow->setBackground(kReceiveOpenColor);
    m_transmitActive->show();
    m_host.beep();
    setCommLook(QStringLiteral("ON"), kOpenColor);
    m_openClose->setText(QStringLiteral("Close"));
    explainOpenClose();
    // Emitted last, when the timer runs and the controls already show the open port.
    emit opened();
}

void PortPanel::closePort()
{
    // Ends a running send before the port it writes to is closed.
    m_transmitter->cancel();
    if (const common::Status s = m_serialPort->close(); !s.ok()) {
        // The port's one failure message answers a failed close as well, as users of the
        // port know it; its detail says that it was the close.
        m_host.message(m_controls->window(),
                       QStringLiteral("Error opening Comm:%1").arg(m_serialPort->getPort()),
                       QStringLiteral("The port could not be closed: %1").arg(s.error()));
        // The open look stays and closed() is not emitted, so the button still says "Close" and
        // can be pressed again.
        return;
    }
    m_pollTimer->stop();
    // Text that has arrived stays readable after closing; only the untouched marker is replaced.
    if (m_receiveWindow->textIs(kWaiting))
        m_receiveWindow->setText(QStringLiteral("Serial Input from PIC"));
    m_transmitActive->hide();
    m_receiveWindow->setBackground(Qt::white);
    m_host.beep();
    setCommLook(QStringLiteral("OFF"), kClosedColor);
    m_openClose->setText(QStringLiteral("Open"));
    explainOpenClose();
    emit closed();
}

void PortPanel::closeForExit()
{
    // Unlike closePort(), this shows no message, emits no closed() and leaves the controls alone;
    // a failed close is ignored because the program is ending.
    m_transmitter->cancel();
    if (m_serialPort->isOpen())
        (void)m_serialPort->close();
    m_pollTimer->stop();
}

void PortPanel::settingsChosen(int row)
{
    QListWidgetItem *item = m_settingsList->item(row);
    // Row -1, no selection, has no item.
    if (!item)
        return;
    if (const common::Status s = m_serialPort->setSettings(item->text()); !s.ok())
        m_host.message(m_controls->window(), s.error());
    // Read back from the port even after a refusal, so the label does not show settings the port
    // did not take.
    m_settingsLabel->setText(m_serialPort->getSettings()); // what the port really runs
}

void PortPanel::poll()
{
    QString received;
    // A read can bring both text and a fault, so the text is shown first and the fault handled
    // after it. An empty read counts as flow control only, since all_of is true for an empty
    // range, and leaves the window alone.
    const common::Status fault = m_serialPort->readInput(received);
    // The handshake's XON and XOFF are no answer of the PIC's: a read of nothing else
    // leaves "Waiting....." in place.
    if (!std::all_of(received.cbegin(), received.cend(), piclink::isFlowControl)) {
        if (m_receiveWindow->textIs(kWaiting))
            m_receiveWindow->setText(QString());
        m_receiveWindow->appendReceived(piclink::newestForWindow(received));
    }
    // A fault on a port that is no longer open is dropped.
    if (!fault.ok() && m_serialPort->isOpen())
        deviceLost(fault.error());
}

void PortPanel::deviceLost(const QString &why)
{
    // The transmitter is asked first: during a send the loss comes back through its deviceLost
    // signal to lostDuringSend(), so the message can say that a send was hit.
    if (m_transmitter->isBusy()) {
        m_transmitter->abandon(why); // reported once the send has ended
        return;
    }
    // A send that has just ended reports a lost line itself; if it ended otherwise,
    // the poll, still running, finds the loss again after that report.
    if (m_transmitter->isReporting())
        return;
    reportLoss(why, false);
}

void PortPanel::lostDuringSend(const QString &why)
{
    // If the port has been closed in the meantime, there is nothing left to report or close.
    if (m_serialPort->isOpen())
        reportLoss(why, true);
}

void PortPanel::reportLoss(const QString &why, bool duringSend)
{
    // An unplugged adapter is found by the poll and by the send, often more than
    // once: say it once, then close as Close does.
    m_pollTimer->stop();
    if (!m_lossReported) {
        // Set before the message, so that a second report arriving while it is on screen adds no
        // other.
        m_lossReported = true;
        const QString lost = QStringLiteral("The serial port stopped working: ") + why;
        if (duringSend)
            m_host.message(m_controls->window(), kCheckSettings, lost);
        else
            m_host.message(m_controls->window(), lost);
    }
    // Runs even when the loss was already reported, since the port may still be open.
    closePort();
}

void PortPanel::devicesClicked()
{
    DevicesDialog dialog(m_host.availablePorts(), m_host.portMap(), m_controls->window());
    // The port map is written only when the dialog returns true; otherwise both assignments stay.
    if (m_host.runDialog(dialog)) {
        m_host.portMap().setDevice(1, dialog.device(1));
        m_host.portMap().setDevice(2, dialog.device(2));
        updatePortToolTips();
    }
}

void PortPanel::explainOpenClose()
{
    // Asks the port itself, so it must be called after the port's state has changed, as openPort()
    // and closePort() do.
    explain(m_openClose, m_serialPort->isOpen()
                             ? QStringLiteral("Close the port")
                             : QStringLiteral("Open the chosen port with the chosen speed"));
}

void PortPanel::updatePortToolTips()
{
    for (int n = 1; n <= 2; ++n) {
        const QString device = m_host.portMap().device(n);
        // Ports count from 1 and the array from 0, so Com2 is at index 1. The first arg() fills
        // both places of %1 and the second fills %2: for port 2 on ttyS1 the tip reads "Use Com2:
        // Com2 is ttyS1".
        explain(m_portOptions[std::size_t(n - 1)],
                device.isEmpty() ? QStringLiteral("Use Com%1: no device is assigned to it").arg(n)
                                 : QStringLiteral("Use Com%1: Com%1 is %2").arg(n).arg(device));
    }
}
