#include "link/qtserialport.h"

#include "common/filenames.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

#include <memory>

namespace piclink {

namespace {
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

// What the port takes in between two reads at the most: far more than a line at the
// highest speed brings in a poll, and a flood of answers costs no more than this.
constexpr qint64 kReadBufferSize = 64 * 1024;

common::Status notOpen()
{
    return common::Status::failure(QStringLiteral("The port is not open"));
}

// The pseudo-terminal multiplexer (/dev/ptmx, /dev/pts/ptmx): each open makes a new
// pseudo-terminal that nobody holds the other side of, so nothing sent reaches anyone.
bool isPseudoTerminalMultiplexer(const QString &device)
{
#ifdef Q_OS_LINUX
    constexpr unsigned kTtyAuxMajor = 5, kPtmxMinor = 2;
    struct stat st = {};
    return ::stat(common::bytesOfName(device).constData(), &st) == 0 && S_ISCHR(st.st_mode) &&
           major(st.st_rdev) == kTtyAuxMajor && minor(st.st_rdev) == kPtmxMinor;
#else
    Q_UNUSED(device);
    return false;
#endif
}

// A pseudo-terminal has no transmitter of its own to empty.
bool isPseudoTerminal(int fd)
{
#ifdef Q_OS_LINUX
    // The slave sides of Unix 98 pseudo-terminals (/dev/pts/N) have these majors.
    constexpr unsigned kFirstPtyMajor = 136, kLastPtyMajor = 143;
    struct stat st = {};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= kFirstPtyMajor &&
           major(st.st_rdev) <= kLastPtyMajor;
#else
    Q_UNUSED(fd);
    return false;
#endif
}
// Whether a port that the serial port refused to open is held by another program: Qt
// reports its lock file, or a terminal opened for exclusive use, as a permission error.
// When this program may open the device itself, it is not the device's permissions.
bool heldByAnother(const QString &device)
{
#ifdef Q_OS_UNIX
    const QString path = device.startsWith(u'/') ? device : QStringLiteral("/dev/") + device;
    const int fd = common::openName(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    ::close(fd);
    return true;
#else
    Q_UNUSED(device);
    return false;
#endif
}

// The name to give the serial port, which opens its name as UTF-8: a name with other bytes
// (a link the user named so) is given as the device it leads to, which the kernel names
// in ASCII.
common::Result<QString> portNameOf(const QString &device)
{
    const QByteArray bytes = common::bytesOfName(device);
    if (bytes == device.toUtf8())
        return device;
#ifdef Q_OS_UNIX
    char resolved[PATH_MAX + 1];
    if (!::realpath(bytes.constData(), resolved))
        return common::Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
    const QString named = common::nameFromBytes(resolved);
    if (named.toUtf8() == resolved)
        return named;
#endif
    return common::Status::failure(
        QStringLiteral("the serial port opens no device whose name is not UTF-8"));
}
} // namespace

QtSerialPort::QtSerialPort(DeviceResolver deviceFor) : m_deviceFor(std::move(deviceFor))
{
    QObject::connect(&m_port, &QSerialPort::readyRead, &m_port, [this] { tellListener(); });
}

QtSerialPort::~QtSerialPort()
{
    if (m_port.isOpen())
        m_port.close();
}

bool QtSerialPort::isOpen() const
{
    return m_port.isOpen();
}

common::Status QtSerialPort::takeError()
{
    const QString why = m_port.errorString();
    m_port.clearError();
    return common::Status::failure(why);
}

common::Status QtSerialPort::apply(const PortSettings &s)
{
    if (!m_port.setBaudRate(s.baudRate) || !m_port.setParity(parityOf(s.parity)) ||
        !m_port.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) ||
        !m_port.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) ||
        !m_port.setFlowControl(QSerialPort::NoFlowControl))
        return takeError();
    return common::Status::success();
}

common::Status QtSerialPort::setSettings(const QString &settings)
{
    const common::Result<PortSettings> parsed = parseSettings(settings);
    if (!parsed.ok())
        return parsed.status();
    if (m_port.isOpen()) {
        // The settings text follows what the port really runs: a speed the device
        // refuses leaves the old settings in force and in the text.
        if (common::Status s = apply(parsed.value()); !s.ok()) {
            (void)apply(m_parsed);
            return s;
        }
    }
    m_settings = settings;
    m_parsed = parsed.value();
    return common::Status::success();
}

common::Status QtSerialPort::open()
{
    if (m_port.isOpen())
        return common::Status::failure(QStringLiteral("The port is already open"));
    if (m_settings.isEmpty())
        return common::Status::failure(QStringLiteral("No port settings are set"));
    const QString device = m_deviceFor ? m_deviceFor(m_number) : QString();
    if (device.isEmpty())
        return common::Status::failure(
            QStringLiteral("No serial device is assigned to Com%1").arg(m_number));
    if (isPseudoTerminalMultiplexer(device))
        return common::Status::failure(
            QStringLiteral("%1 makes a new pseudo-terminal that nobody holds, not a line")
                .arg(device));
    const common::Result<QString> portName = portNameOf(device);
    if (!portName.ok())
        return portName.status();
    m_port.setPortName(portName.value());
    if (!m_port.open(QIODevice::ReadWrite)) {
        if (m_port.error() == QSerialPort::PermissionError && heldByAnother(device)) {
            m_port.clearError();
            return common::Status::failure(
                QStringLiteral("the device is in use by another program"));
        }
        return takeError();
    }
#ifdef Q_OS_UNIX
    // Programs that keep a line to themselves with flock() hold it for as long as it is
    // open; so does this one, which also keeps out a second copy of such a program.
    if (::flock(m_port.handle(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        m_port.close();
        m_port.clearError();
        return common::Status::failure(QStringLiteral("the device is in use by another program"));
    }
#endif
    if (common::Status s = apply(m_parsed); !s.ok()) {
        m_port.close();
        return s;
    }
    m_port.setReadBufferSize(kReadBufferSize);
    // Whatever waited on the line before the open is not for this session.
    m_port.clear(QSerialPort::AllDirections);
    m_inputTold = 0;
    m_pseudoTerminal = isPseudoTerminal(m_port.handle());
    return common::Status::success();
}

common::Status QtSerialPort::close()
{
    if (m_port.isOpen()) {
        // Nothing written and still queued may go out after the user closed the port.
        m_port.clear(QSerialPort::Output);
        m_port.close();
    }
    m_port.clearError();
    return common::Status::success();
}

common::Status QtSerialPort::write(const QString &text)
{
    if (!m_port.isOpen())
        return notOpen();
    const QByteArray bytes = text.toLatin1();
    if (m_port.write(bytes) != bytes.size())
        return takeError();
    pushOutput();
    return common::Status::success();
}

common::Result<qint64> QtSerialPort::pendingOutput()
{
    if (!m_port.isOpen())
        return notOpen();
    if (common::Status gone = deviceStatus(); !gone.ok())
        return gone;
    pushOutput();
    qint64 pending = m_port.bytesToWrite();
#ifdef Q_OS_UNIX
    int queued = 0;
    if (::ioctl(m_port.handle(), TIOCOUTQ, &queued) == 0 && queued > 0)
        pending += queued;
#endif
    return pending;
}

SerialPort::Drain QtSerialPort::lineDrain()
{
    if (m_port.isOpen() && m_pseudoTerminal)
        return {}; // it hands every byte on at once: nothing of it is still on its way
    return deviceDrain();
}

SerialPort::Drain QtSerialPort::deviceDrain()
{
    if (!m_port.isOpen())
        return [] { return notOpen(); };
#ifdef Q_OS_UNIX
    // A copy of the descriptor of its own: the port may close, and its number be given
    // to another file, while the drain still waits.
    const int fd = ::fcntl(m_port.handle(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        const common::Status failed = common::Status::failure(
            QStringLiteral("The device %1 did not take the data (%2)")
                .arg(m_port.portName(), QString::fromLocal8Bit(std::strerror(errno))));
        return [failed] { return failed; };
    }
    const std::shared_ptr<const int> handle(new int(fd), [](const int *p) {
        ::close(*p);
        delete p;
    });
    return [handle, name = m_port.portName()] {
        if (::tcdrain(*handle) != 0 && errno != EINTR)
            return common::Status::failure(
                QStringLiteral("The device %1 did not take the data (%2)")
                    .arg(name, QString::fromLocal8Bit(std::strerror(errno))));
        return common::Status::success();
    };
#else
    return [] { return common::Status::success(); };
#endif
}

void QtSerialPort::pushOutput()
{
    // Hand the device what it takes now; the rest goes out from the event loop. A
    // device that takes nothing at the moment (a held line) makes the port note an
    // error although nothing is wrong and nothing is lost: the queue waits for the line.
    if (!m_port.flush() && m_port.error() != QSerialPort::NoError && deviceStatus().ok())
        m_port.clearError();
}

void QtSerialPort::discardOutput()
{
    if (m_port.isOpen())
        m_port.clear(QSerialPort::Output);
}

common::Status QtSerialPort::deviceStatus() const
{
    if (!m_port.isOpen())
        return common::Status::success();
#ifdef Q_OS_UNIX
    // A vanished device (an unplugged adapter, a closed pseudo-terminal) is hung up:
    // reads just return nothing, but terminal calls on its handle fail.
    termios attributes{};
    if (m_port.handle() >= 0 && ::tcgetattr(m_port.handle(), &attributes) != 0 &&
        (errno == EIO || errno == ENXIO || errno == ENODEV || errno == EBADF))
        return common::Status::failure(
            QStringLiteral("The device %1 is no longer available (%2)")
                .arg(m_port.portName(), QString::fromLocal8Bit(std::strerror(errno))));
    return common::Status::success();
#else
    if (m_port.error() == QSerialPort::ResourceError)
        return common::Status::failure(m_port.errorString());
    return common::Status::success();
#endif
}

common::Status QtSerialPort::readInput(QString &received)
{
    received.clear();
    if (!m_port.isOpen())
        return notOpen();
    // What arrived before the device went is shown before the loss is reported.
    received = QString::fromLatin1(m_port.readAll());
    m_inputTold = 0;
    if (received.isEmpty())
        return deviceStatus();
    return common::Status::success();
}

void QtSerialPort::setInputListener(InputListener listener)
{
    m_inputListener = std::move(listener);
    m_inputTold = m_port.isOpen() ? m_port.bytesAvailable() : 0; // that came before
}

// The new characters sit behind those the listener has had, until readInput() takes
// them all; a look at them leaves them there. The poll of the receive window keeps what
// waits small.
void QtSerialPort::tellListener()
{
    if (!m_inputListener)
        return;
    const qint64 waiting = m_port.bytesAvailable();
    if (waiting <= m_inputTold)
        return;
    const QByteArray arrived = m_port.peek(waiting).mid(m_inputTold);
    m_inputTold = waiting;
    const InputListener listener = m_inputListener; // it may end listening
    listener(QString::fromLatin1(arrived));
}

} // namespace piclink
