#include "qtserialport.h"

#include <chrono>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <termios.h>
#endif

namespace piclink {

namespace {
// Long enough for a full transmit buffer at the slowest speed in the settings list.
constexpr std::chrono::milliseconds kWriteTimeout{10000};

QSerialPort::Parity parityOf(char p)
{
    switch (p) {
    case 'e':
        return QSerialPort::EvenParity;
    case 'o':
        return QSerialPort::OddParity;
    case 'm':
        return QSerialPort::MarkParity;
    case 's':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}
} // namespace

QtSerialPort::QtSerialPort(DeviceResolver deviceFor) : m_deviceFor(std::move(deviceFor)) {}

QtSerialPort::~QtSerialPort()
{
    if (m_port.isOpen())
        m_port.close();
}

bool QtSerialPort::isOpen() const
{
    return m_port.isOpen();
}

Status QtSerialPort::apply(const PortSettings &s)
{
    if (!m_port.setBaudRate(s.baudRate) || !m_port.setParity(parityOf(s.parity)) ||
        !m_port.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) ||
        !m_port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) ||
        !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
        const QString why = m_port.errorString();
        m_port.clearError();
        return why;
    }
    return {};
}

Status QtSerialPort::setSettings(const QString &settings)
{
    const SettingsParse parsed = parseSettings(settings);
    if (!parsed.settings)
        return parsed.error;
    m_settings = settings;
    m_parsed = *parsed.settings;
    return m_port.isOpen() ? apply(m_parsed) : Status();
}

Status QtSerialPort::open()
{
    if (m_port.isOpen())
        return QStringLiteral("The port is already open");
    if (m_settings.isEmpty())
        return QStringLiteral("No port settings are set");
    const QString device = m_deviceFor ? m_deviceFor(m_number) : QString();
    if (device.isEmpty())
        return QStringLiteral("No serial device is assigned to Com%1").arg(m_number);
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString why = m_port.errorString();
        m_port.clearError();
        return why;
    }
    if (Status s = apply(m_parsed); !s.isEmpty()) {
        m_port.close();
        return s;
    }
    // Whatever waited on the line before the open is not for this session.
    m_port.clear(QSerialPort::AllDirections);
    return {};
}

Status QtSerialPort::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    return {};
}

Status QtSerialPort::write(const QString &text)
{
    if (!m_port.isOpen())
        return QStringLiteral("The port is not open");
    const QByteArray bytes = text.toLatin1();
    if (m_port.write(bytes) != bytes.size()) {
        const QString why = m_port.errorString();
        m_port.clearError();
        return why;
    }
    return {};
}

Status QtSerialPort::deviceFault() const
{
#ifdef Q_OS_UNIX
    // A vanished device (an unplugged adapter, a closed pseudo-terminal) is hung up:
    // reads just return nothing, but terminal calls on its handle fail.
    termios attributes{};
    if (m_port.handle() >= 0 && ::tcgetattr(m_port.handle(), &attributes) != 0 &&
        (errno == EIO || errno == ENXIO || errno == ENODEV || errno == EBADF))
        return QStringLiteral("The device %1 is no longer available (%2)")
            .arg(m_port.portName(), QString::fromLocal8Bit(std::strerror(errno)));
#endif
    if (m_port.error() == QSerialPort::ResourceError)
        return m_port.errorString();
    return {};
}

Status QtSerialPort::drain()
{
    if (!m_port.isOpen())
        return QStringLiteral("The port is not open");
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(int(kWriteTimeout.count()))) {
            QString why = deviceFault();
            if (why.isEmpty())
                why = m_port.errorString();
            m_port.clearError();
            return why;
        }
    }
#ifdef Q_OS_UNIX
    if (::tcdrain(m_port.handle()) != 0 && errno != EINTR)
        return QStringLiteral("The device %1 did not take the data (%2)")
            .arg(m_port.portName(), QString::fromLocal8Bit(std::strerror(errno)));
#endif
    return {};
}

Status QtSerialPort::readInput(QString &received)
{
    received.clear();
    if (!m_port.isOpen())
        return QStringLiteral("The port is not open");
    if (Status fault = deviceFault(); !fault.isEmpty())
        return fault;
    received = QString::fromLatin1(m_port.readAll());
    return {};
}

} // namespace piclink
