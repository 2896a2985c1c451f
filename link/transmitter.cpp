#include "link/transmitter.h"

#include <algorithm>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace piclink {

namespace {
using namespace std::chrono_literals;

// A pause is waited on a timer until this close to its end, then slept to the exact
// moment: timers of the event loop fire up to a millisecond late.
constexpr auto kSleepLead = 2ms;
// How often a queue that does not move is looked at again.
constexpr auto kStuckPoll = 20ms;
constexpr auto kLongestPoll = 50ms;
// Looks at characters typed outside a send until they have left.
constexpr auto kTypedWatch = 100ms;

QString stallText(std::chrono::milliseconds stall)
{
    return QStringLiteral("the line took no data for %1 s").arg(double(stall.count()) / 1000.0);
}
} // namespace

Transmitter::Transmitter(SerialPort &port, QObject *parent) : QObject(parent), m_port(port)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Transmitter::step);
    m_watchTimer.setInterval(kTypedWatch);
    connect(&m_watchTimer, &QTimer::timeout, this, &Transmitter::watchTypedOutput);
}

Transmitter::~Transmitter() = default;

bool Transmitter::start(SendJob job)
{
    if (isBusy() || !m_port.isOpen())
        return false;
    m_watchTimer.stop();
    m_job = std::move(job);
    m_canPause = m_job.waitString.size() == 1;
    m_pos = 0;
    m_pausedAt = -1;
    m_tailDone = false;
    m_stopAfterChunk = false;
    m_written = 0;
    m_total = m_job.text.size() + m_job.tail.size();
    m_lastPending = -1;
    m_phase = Phase::Writing;
#ifdef Q_OS_LINUX
    // The kernel may let a sleep run 50 us long to bundle wake-ups; pauses end on time.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
    emit busyChanged(true);
    m_starting = true;
    step();
    m_starting = false;
    return true;
}

void Transmitter::cancel()
{
    if (!isBusy() || m_phase == Phase::Finishing)
        return;
    m_port.discardOutput();
    finish(SendEnd::Cancelled);
}

void Transmitter::abandon(const QString &why)
{
    if (!isBusy() || m_phase == Phase::Finishing)
        return;
    m_port.discardOutput();
    finish(SendEnd::DeviceLost, why);
}

void Transmitter::stopAfterChunk()
{
    if (!isBusy() || m_phase == Phase::Finishing)
        return;
    m_stopAfterChunk = true;
    if (m_phase == Phase::Pausing) // the chunk before the pause is on the line already
        finish(SendEnd::Cancelled);
}

common::Status Transmitter::writeNow(const QString &text)
{
    if (isBusy())
        return common::Status::failure(QStringLiteral("a send is running"));
    if (common::Status s = m_port.write(text); !s.ok())
        return s;
    if (!m_watchTimer.isActive()) {
        m_lastPending = -1;
        m_watchTimer.start();
    }
    return common::Status::success();
}

void Transmitter::watchTypedOutput()
{
    const common::Result<qint64> pending = m_port.pendingOutput();
    if (!pending.ok() || pending.value() == 0) {
        m_watchTimer.stop();
        return;
    }
    noteBacklog(pending.value());
    if (hasStalled()) {
        m_watchTimer.stop();
        m_port.discardOutput();
        emit stalled(stallText(m_stallTime));
    }
}

bool Transmitter::noteBacklog(qint64 pending)
{
    const bool moved = m_lastPending < 0 || pending < m_lastPending;
    if (moved)
        m_lastMovedAt = Clock::now();
    m_lastPending = pending;
    return moved;
}

void Transmitter::step()
{
    for (;;) {
        bool goOn = false;
        switch (m_phase) {
        case Phase::Idle:
            return;
        case Phase::Writing:
            goOn = writeRun();
            break;
        case Phase::Draining:
            goOn = drainStep();
            break;
        case Phase::Pausing:
            goOn = pauseStep();
            break;
        case Phase::Finishing:
            emitFinished();
            return;
        }
        if (!goOn)
            return;
    }
}

// Writes everything up to the next wait character (or the end, then the tail).
bool Transmitter::writeRun()
{
    const QString &text = m_job.text;
    QString run;
    if (m_pos < text.size()) {
        qsizetype end = text.size();
        if (m_canPause) {
            const qsizetype next =
                text.indexOf(m_job.waitString[0], m_pausedAt == m_pos ? m_pos + 1 : m_pos);
            if (next >= 0)
                end = next;
        }
        run = text.mid(m_pos, end - m_pos);
        m_pos = end;
    } else if (!m_tailDone) {
        run = m_job.tail;
        m_tailDone = true;
    }
    if (!run.isEmpty()) {
        if (common::Status s = m_port.write(run); !s.ok()) {
            failFromPort(s.error());
            return false;
        }
        m_written += run.size();
    }
    m_lastPending = -1;
    m_phase = Phase::Draining;
    return true;
}

bool Transmitter::drainStep()
{
    const common::Result<qint64> pending = m_port.pendingOutput();
    if (!pending.ok()) {
        failFromPort(pending.error());
        return false;
    }
    if (pending.value() > 0) {
        const bool moved = noteBacklog(pending.value());
        emit progress(m_written - pending.value(), m_total);
        if (hasStalled()) {
            m_port.discardOutput();
            finish(SendEnd::Stalled, stallText(m_stallTime));
            return false;
        }
        // Look again about when the line should have taken it all.
        const int baud = std::max(1, m_port.baudRate());
        const auto expected = std::chrono::milliseconds(pending.value() * 10 * 1000 / baud);
        const auto wait = moved ? std::clamp<std::chrono::milliseconds>(expected, 1ms, kLongestPoll)
                                : std::chrono::milliseconds(kStuckPoll);
        m_timer.start(wait);
        return false;
    }
    if (common::Status s = m_port.finishSending(); !s.ok()) {
        failFromPort(s.error());
        return false;
    }
    const Clock::time_point quietAt = Clock::now();
    emit progress(m_written, m_total);
    const bool textDone = m_pos >= m_job.text.size();
    if (textDone && m_tailDone) {
        finish(SendEnd::Completed);
        return false;
    }
    if (textDone) { // the tail comes without a pause
        m_phase = Phase::Writing;
        return true;
    }
    if (m_stopAfterChunk) {
        finish(SendEnd::Cancelled);
        return false;
    }
    const std::optional<int> delay = m_job.delayMs ? m_job.delayMs() : std::optional<int>(0);
    if (!delay) {
        finish(SendEnd::Failed, QStringLiteral("the transmit delay is not a number"));
        return false;
    }
    m_deadline = quietAt + std::chrono::milliseconds(*delay);
    m_phase = Phase::Pausing;
    return true;
}

bool Transmitter::pauseStep()
{
    const auto left = m_deadline - Clock::now();
    if (left > kSleepLead) {
        m_timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(left - kSleepLead));
        return false;
    }
    if (left > left.zero())
        std::this_thread::sleep_until(m_deadline);
    m_pausedAt = m_pos;
    m_phase = Phase::Writing;
    return true;
}

void Transmitter::failFromPort(const QString &why)
{
    const common::Status device = m_port.deviceStatus();
    m_port.discardOutput();
    if (!device.ok())
        finish(SendEnd::DeviceLost, device.error());
    else
        finish(SendEnd::Failed, why);
}

void Transmitter::finish(SendEnd end, const QString &error)
{
    m_report = {end, m_written, error};
    m_job = SendJob();
    m_phase = Phase::Finishing;
    if (m_starting) {
        m_timer.start(0);
        return;
    }
    emitFinished();
}

void Transmitter::emitFinished()
{
    m_timer.stop();
    m_phase = Phase::Idle;
    emit busyChanged(false);
    emit finished(m_report);
}

} // namespace piclink
