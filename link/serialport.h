#pragma once

#include "common/status.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace piclink {

// The speeds the program offers, fastest first; always 8 data bits, no parity, 1 stop bit.
inline const QList<int> kBaudRates = {19200, 9600, 4800, 2400, 1200};
// The settings text of a speed, e.g. "19200,n,8,1".
inline QString settingsText(int baudRate)
{
    return QStringLiteral("%1,n,8,1").arg(baudRate);
}

// Line settings parsed from a text such as "19200,n,8,1".
struct PortSettings
{
    int baudRate = 19200;
    char parity = 'n'; // n, e, o, m or s
    int dataBits = 8;
    int stopBits = 1; // 1 or 2
};

// Parses "baud,parity,databits,stopbits": the settings, or why the text is not such.
common::Result<PortSettings> parseSettings(const QString &text);

// The serial port as the program uses it. Port numbers 1 and 2 name the two ports the
// user can choose; which device each stands for is the implementation's business.
// Nothing here blocks: writes are queued, and the caller watches the queue empty.
class SerialPort
{
public:
    virtual ~SerialPort() = default;

    virtual bool isOpen() const = 0;
    virtual void setPort(int number) = 0;
    virtual int getPort() const = 0;
    // Allowed open or closed; an open port takes the settings at once.
    virtual common::Status setSettings(const QString &settings) = 0;
    virtual QString getSettings() const = 0;
    virtual common::Status open() = 0;
    virtual common::Status close() = 0;
    // Queues the characters, one byte each, hands the device as much as it takes now,
    // and returns without waiting for the line.
    virtual common::Status write(const QString &text) = 0;
    // Characters written that have not reached the line yet: the program's queue and
    // the driver's. A failure when the device has gone.
    virtual common::Result<qint64> pendingOutput() = 0;
    // A wait until the device has put on the line all it was handed, its own hardware
    // buffer included, which pendingOutput() does not see: a UART's 16 characters take
    // 133 ms at 1200 baud, a USB adapter's buffer longer. Made while nothing is pending;
    // it holds a handle of the device of its own, so it may run on another thread, also
    // after the port has closed. Empty when there is nothing to wait for (a device with
    // no buffer of its own, such as a pseudo-terminal).
    using Drain = std::function<common::Status()>;
    virtual Drain lineDrain() = 0;
    // Throws away everything written that has not reached the line.
    virtual void discardOutput() = 0;
    // Everything received since the last read; a failure when the device has gone.
    virtual common::Status readInput(QString &received) = 0;
    // Told from the event loop of each run of characters as it arrives, before
    // readInput() takes it, for a sender that must answer the PIC at once; readInput()
    // still gives everything. One listener at a time; an empty one ends listening. A port
    // that cannot tell (the default) never calls it.
    using InputListener = std::function<void(const QString &arrived)>;
    virtual void setInputListener(InputListener listener) { (void)listener; }
    // A failure once the device has gone away (an adapter unplugged).
    virtual common::Status deviceStatus() const = 0;
    // The line speed in bits per second, for estimating how long output takes.
    virtual int baudRate() const = 0;
};

} // namespace piclink
