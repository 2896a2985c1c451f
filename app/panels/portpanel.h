#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace piclink {
class SerialPort;
class Transmitter;
} // namespace piclink
class Host;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;
class ReceiveWindow;

// The detail of "Error opening Comm:N" after a failed open: the port's reason, with a
// hint where the user can mend it.
QString openFailureDetail(const QString &reason);

// The serial port and everything about it: which port and settings, Open and Close,
// the status label, and the receive window that the poll timer fills. Owns the port
// and the one transmitter that writes to it; says once when the device goes away.
class PortPanel : public QObject
{
    Q_OBJECT
public:
    PortPanel(Host &host, QObject *parent = nullptr);
    ~PortPanel() override;

    // Widgets for the window's layout.
    QWidget *controls() const { return m_controls; }
    ReceiveWindow *receiveWindow() const { return m_receiveWindow; }
    QLabel *transmitActiveLabel() const { return m_transmitActive; }

    piclink::SerialPort &port() { return *m_serialPort; }
    piclink::Transmitter &transmitter() { return *m_transmitter; }
    bool isOpen() const;
    // Com1 or Com2, and the settings chosen in the list.
    int portNumber() const;
    QString settingsText() const;
    // As a click on the option or the list item does; what is not offered changes nothing.
    void choosePort(int number);
    void chooseSettings(const QString &settings);

    // The status label while a send holds the line, and after it.
    void showLineBusy(bool busy);
    // E&xit and the window's end: the port closes, whatever runs on it stops.
    void closeForExit();

signals:
    void opened();
    void closed();

private:
    void portButtonClicked();
    void openPort();
    void closePort();
    void settingsChosen(int row);
    void poll();
    void deviceLost(const QString &why);
    void lostDuringSend(const QString &why);
    void reportLoss(const QString &why, bool duringSend);
    void devicesClicked();
    void updatePortToolTips();
    void explainOpenClose();
    void setCommLook(const QString &caption, const QColor &background);

    Host &m_host;
    std::unique_ptr<piclink::SerialPort> m_serialPort;
    std::unique_ptr<piclink::Transmitter> m_transmitter;
    bool m_lossReported = false;

    QWidget *m_controls = nullptr;
    std::array<QRadioButton *, 2> m_portOptions{};
    QPushButton *m_devices = nullptr;
    QListWidget *m_settingsList = nullptr;
    QPushButton *m_openClose = nullptr;
    QLabel *m_settingsLabel = nullptr, *m_statusLabel = nullptr, *m_transmitActive = nullptr;
    ReceiveWindow *m_receiveWindow = nullptr;
    QTimer *m_pollTimer = nullptr;
};
