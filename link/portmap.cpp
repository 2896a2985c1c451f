/*
 * Lists the system's serial ports, sorts them and lets the first two fill the numbered slots of a
 * PortMap. Outside Windows the slots follow list order, so fromSystem() relies on its caller
 * having run the list through orderPorts(), as systemPorts() does.
 */
#include "link/portmap.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace piclink {

namespace {
bool isAdapter(const QString &device)
{
    return device.contains(QLatin1String("ttyUSB")) || device.contains(QLatin1String("ttyACM")) ||
           device.contains(QLatin1String("usbserial")) ||
           device.contains(QLatin1String("usbmodem"));
}
} // namespace

QList<PortInfo> orderPorts(QList<PortInfo> ports)
{
    std::stable_sort(ports.begin(), ports.end(), [](const PortInfo &a, const PortInfo &b) {
        const bool ua = isAdapter(a.device);
        const bool ub = isAdapter(b.device);
        // Exactly one is an adapter here, so a goes first only if it is that one: ttyUSB0 precedes
        // ttyS0.
        if (ua != ub)
            return ua;
        // Plain text order, not numeric: ttyUSB10 comes before ttyUSB2.
        return a.device < b.device;
    });
    return ports;
}

QList<PortInfo> systemPorts()
{
    QList<PortInfo> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        QString description = info.description();
        if (description.isEmpty())
            description = info.manufacturer();
        ports.append({info.systemLocation(), description});
    }
    return orderPorts(ports);
}

PortMap PortMap::fromSystem(const QList<PortInfo> &ordered)
{
    PortMap map;
#ifdef Q_OS_WIN
    Q_UNUSED(ordered);
    map.m_devices[0] = QStringLiteral("COM1");
    map.m_devices[1] = QStringLiteral("COM2");
#else
    // With fewer than two ports the remaining slots keep their empty string.
    for (int i = 0; i < 2 && i < ordered.size(); ++i)
        map.m_devices[i] = ordered[i].device;
#endif
    return map;
}

QString PortMap::device(int number) const
{
    // A number outside 1 and 2 reads like an unassigned slot.
    return (number == 1 || number == 2) ? m_devices[number - 1] : QString();
}

void PortMap::setDevice(int number, const QString &device)
{
    if (number == 1 || number == 2)
        m_devices[number - 1] = device;
}

} // namespace piclink
