#pragma once

#include <QString>

#include <optional>

namespace piclink {

// Line settings parsed from a text such as "19200,n,8,1".
struct PortSettings
{
    int baudRate = 19200;
    char parity = 'n'; // n, e, o, m or s
    int dataBits = 8;
    int stopBits = 1; // 1 or 2
};

// Parses "baud,parity,databits,stopbits". Returns the settings, or an error text.
struct SettingsParse
{
    std::optional<PortSettings> settings;
    QString error;
};
SettingsParse parseSettings(const QString &text);

// An error text, empty for success.
using Status = QString;

// The serial port as the program uses it. Port numbers 1 and 2 name the two ports the
// user can choose; which device each stands for is the implementation's business.
class SerialPort
{
public:
    virtual ~SerialPort() = default;

    virtual bool isOpen() const = 0;
    virtual void setPort(int number) = 0;
    virtual int getPort() const = 0;
    // Allowed open or closed; an open port takes the settings at once.
    virtual Status setSettings(const QString &settings) = 0;
    virtual QString getSettings() const = 0;
    virtual Status open() = 0;
    virtual Status close() = 0;
    // Queues the characters, one byte each, and returns without waiting for the line.
    virtual Status write(const QString &text) = 0;
    // Pushes everything queued out to the device and waits until the device has sent it.
    virtual Status drain() = 0;
    // Everything received since the last read; an error when the device has gone.
    virtual Status readInput(QString &received) = 0;
};

} // namespace piclink
