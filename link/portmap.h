#pragma once

#include <QList>
#include <QString>

namespace piclink {

struct PortInfo
{
    QString device;      // what the port is opened by, e.g. "/dev/ttyUSB0" or "COM1"
    QString description; // what the system says of it, may be empty
};

// The serial ports the system lists: USB and ACM adapters first, each group by name.
QList<PortInfo> systemPorts();
// The same ordering rule, for a given list.
QList<PortInfo> orderPorts(QList<PortInfo> ports);

// Which device stands behind port number 1 ("Com1") and 2 ("Com2").
class PortMap
{
public:
    // On Windows COM1 and COM2; elsewhere the first and second of the ordered ports.
    static PortMap fromSystem(const QList<PortInfo> &ordered);

    QString device(int number) const;
    void setDevice(int number, const QString &device);

private:
    QString m_devices[2];
};

} // namespace piclink
