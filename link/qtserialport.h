#pragma once

#include "link/serialport.h"

#include <QSerialPort>

#include <functional>

namespace piclink {

// The serial port over QSerialPort: no flow control, settings from the settings text,
// the device for a port number asked of the resolver at every open.
class QtSerialPort : public SerialPort
{
public:
    using DeviceResolver = std::function<QString(int number)>;
    explicit QtSerialPort(DeviceResolver deviceFor);
    ~QtSerialPort() override;

    bool isOpen() const override;
    void setPort(int number) override { m_number = number; }
    int getPort() const override { return m_number; }
    common::Status setSettings(const QString &settings) override;
    QString getSettings() const override { return m_settings; }
    common::Status open() override;
    common::Status close() override;
    common::Status write(const QString &text) override;
    common::Result<qint64> pendingOutput() override;
    Drain lineDrain() override;
    void discardOutput() override;
    common::Status readInput(QString &received) override;
    void setInputListener(InputListener listener) override;
    common::Status deviceStatus() const override;
    int baudRate() const override { return m_parsed.baudRate; }

protected:
    // Gives the open device the settings; a device may refuse them.
    virtual common::Status apply(const PortSettings &s);
    // The drain of the device as tcdrain() does it, also where lineDrain() knows there
    // is nothing to wait for.
    Drain deviceDrain();

private:
    // The port's own error text, cleared for the next call.
    common::Status takeError();
    void pushOutput();
    void tellListener();

    QSerialPort m_port;
    DeviceResolver m_deviceFor;
    int m_number = 1;
    QString m_settings;
    PortSettings m_parsed;
    bool m_pseudoTerminal = false;
    InputListener m_inputListener;
    qint64 m_inputTold = 0; // of what waits to be read, the characters the listener has had
};

} // namespace piclink
