/*
 * Sends texts through the real transmitter and serial port over a pseudo-terminal, with a virtual
 * PIC reading the far end. The port notes each write with the pause before it, and the result
 * holds both these runs and the bytes that arrived. Everything but the PIC's side is driven by
 * turning the event loop here, so a send advances only while the loops below run.
 */
#include "sendcapture.h"

#include "link/qtserialport.h"
#include "link/transmitter.h"
#include "ptypair.h"
#include "virtualpic.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// The real serial port, with every write and every moment the line was found empty
// written down as the transmitter meets them.
class RecordingPort : public piclink::QtSerialPort
{
public:
    using QtSerialPort::QtSerialPort;

    common::Status write(const QString &text) override
    {
        const Clock::time_point now = Clock::now();
        double pause = 0;
        // A pause counts only if the line was seen empty after the previous write; otherwise this
        // write followed on without a gap and gets 0.
        if (m_emptyAt && (runs.empty() || *m_emptyAt >= m_lastWriteAt))
            pause = std::chrono::duration<double, std::milli>(now - *m_emptyAt).count();
        runs.push_back({pause, text.toLatin1()});
        m_lastWriteAt = now;
        return QtSerialPort::write(text);
    }
    // The line is empty the first time nothing is pending after a write (a
    // pseudo-terminal has no buffer of its own that a drain would wait for).
    common::Result<qint64> pendingOutput() override
    {
        const common::Result<qint64> pending = QtSerialPort::pendingOutput();
        // Only the first empty reading after a write moves the time. With a write at 0 ms, empty
        // readings at 30 and 35 and the next write at 50, the pause is 20, not 15.
        if (pending.ok() && pending.value() == 0 && (!m_emptyAt || *m_emptyAt < m_lastWriteAt))
            m_emptyAt = Clock::now();
        return pending;
    }

    std::vector<SentRun> runs;

private:
    std::optional<Clock::time_point> m_emptyAt;
    Clock::time_point m_lastWriteAt;
};

} // namespace

QByteArray SendCapture::written() const
{
    QByteArray all;
    for (const SentRun &r : runs)
        all += r.bytes;
    return all;
}

SendCapture sendOverPty(const std::vector<SendText> &texts, int baud, int limitMs)
{
    SendCapture capture;
    PtyPair pty;
    if (!pty.ok()) {
        capture.error = QStringLiteral("no pseudo-terminal");
        return capture;
    }
    // The port number is ignored: whichever is set, the slave's path is opened.
    RecordingPort port([path = pty.slavePath()](int) { return path; });
    if (const common::Status s = port.setSettings(piclink::settingsText(baud)); !s.ok()) {
        capture.error = s.error();
        return capture;
    }
    port.setPort(1);
    if (const common::Status s = port.open(); !s.ok()) {
        capture.error = s.error();
        return capture;
    }
    pty.closeSlave();

    VirtualPic farEnd(pty.masterFd());
    farEnd.start();
    piclink::Transmitter transmitter(port);
    QElapsedTimer since;
    // Started once, so limitMs covers all the texts together, the idle time before each included.
    since.start();
    capture.completed = true;
    for (const SendText &t : texts) {
        std::optional<piclink::SendReport> report;
        QElapsedTimer idle;
        idle.start();
        // The event loop keeps turning during the gap, so the port and transmitter can still
        // handle events between two sends.
        while (idle.elapsed() < t.afterMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int delay = t.delayMs;
        const common::Status started = transmitter.start(
            {t.text, t.wait, t.tail, [delay] { return std::optional<int>(delay); },
             [&report](const piclink::SendReport &r) { report = r; }});
        if (!started.ok()) {
            capture.error = QStringLiteral("the send did not start: ") + started.error();
            capture.completed = false;
            break;
        }
        while (!report && since.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // No report means the time ran out. The send is cancelled while the report that its
        // callback refers to still exists.
        if (!report || report->end != piclink::SendEnd::Completed) {
            capture.error = report ? report->error : QStringLiteral("the send did not end");
            capture.completed = false;
            transmitter.cancel();
            break;
        }
    }
    // Reached after a failed send too, so the capture then holds what got through until that
    // point.
    farEnd.stopWhenQuiet(std::chrono::milliseconds(100));
    capture.farEnd = farEnd.received();
    capture.runs = port.runs;
    (void)port.close();
    return capture;
}

QByteArray streamFile(const std::vector<SentRun> &runs)
{
    QByteArray file = "# pause_ms bytes: the writes of the sender, as it made them\n";
    // A run of "A]" after 12.5 ms becomes the line "12.500 415d".
    for (const SentRun &r : runs)
        file += QByteArray::number(r.pauseMs, 'f', 3) + ' ' + r.bytes.toHex() + '\n';
    return file;
}
