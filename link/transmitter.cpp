#include "link/transmitter.h"

#include "link/waittext.h"

#include <algorithm>
#include <thread>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace piclink {

namespace {
using namespace std::chrono_literals;

// A pause is waited on a timer until this close to its end, then slept to the exact
// moment: timers of the event loop fire up to a millisecond late. This is the longest
// the sender holds its thread.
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

#ifdef Q_OS_LINUX
// The kernel may let a sleep of this thread run 50 us long to bundle wake-ups; during
// a send the pauses end on time. The thread's own slack comes back after the send.
int preciseWakeups()
{
    const int saved = ::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    return saved;
}
void restoreWakeups(int saved)
{
    if (saved > 0)
        ::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(saved), 0, 0, 0);
}
#else
int preciseWakeups()
{
    return -1;
}
void restoreWakeups(int) {}
#endif

LinkTime linkTime(std::chrono::steady_clock::time_point at)
{
    return std::chrono::duration_cast<LinkTime>(at.time_since_epoch());
}
std::chrono::steady_clock::time_point clockTime(LinkTime at)
{
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(at));
}
} // namespace

// The text cut before every character the send pauses before (the first run may be
// empty, when the text begins with one), then the tail, which comes without a pause,
// but for a send with the handshake that pauses at all: the PIC says when it has dealt
// with the last chunk too.
std::vector<Transmitter::Run> Transmitter::cutIntoRuns(const SendJob &job)
{
    std::vector<Run> runs;
    qsizetype begin = 0;
    for (const qsizetype at : pausePositions(job.text, job.waitString)) {
        runs.push_back({job.text.mid(begin, at - begin), !runs.empty()});
        begin = at;
    }
    runs.push_back({job.text.mid(begin), !runs.empty()});
    if (!job.tail.isEmpty())
        runs.push_back({job.tail, job.handshake && runs.size() > 1});
    return runs;
}

Transmitter::Transmitter(SerialPort &port, QObject *parent) : QObject(parent), m_port(port)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Transmitter::timerFired);
    m_watchTimer.setInterval(kTypedWatch);
    connect(&m_watchTimer, &QTimer::timeout, this, &Transmitter::watchTypedOutput);
}

Transmitter::~Transmitter()
{
    if (m_send) {
        restoreWakeups(m_savedTimerSlack);
        if (m_send->job.handshake)
            m_port.setInputListener({});
    }
}

common::Status Transmitter::start(SendJob job)
{
    if (isBusy())
        return common::Status::failure(QStringLiteral("a send is running"));
    if (job.text.size() > kMaxSendLength)
        return common::Status::failure(
            QStringLiteral("the text is too long to send (%1 characters, at most %2)")
                .arg(job.text.size())
                .arg(kMaxSendLength));
    if (!m_port.isOpen())
        return common::Status::failure(QStringLiteral("The port is not open"));
    m_watchTimer.stop();
    Send send;
    send.runs = cutIntoRuns(job);
    send.total = job.text.size() + job.tail.size();
    send.job = std::move(job);
    m_send = std::move(send);
    ++m_sendNumber;
    m_savedTimerSlack = preciseWakeups();
    if (m_send->job.handshake)
        m_port.setInputListener([this](const QString &arrived) { inputArrived(arrived); });
    emit busyChanged(true);
    writeNextRun();
    return common::Status::success();
}

void Transmitter::cancel()
{
    if (!isBusy())
        return;
    m_port.discardOutput();
    finish(SendEnd::Cancelled);
}

void Transmitter::abandon(const QString &why)
{
    if (!isBusy())
        return;
    m_port.discardOutput();
    finish(SendEnd::DeviceLost, why);
}

void Transmitter::stopAfterChunk()
{
    if (!isBusy())
        return;
    m_send->stopAtPause = true;
    if (m_wait == Wait::Pause) // the chunk before the pause is on the line already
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

void Transmitter::timerFired()
{
    if (!isBusy())
        return;
    switch (m_wait) {
    case Wait::Queue:
        lookAtQueue();
        break;
    case Wait::Drain: // the device's buffer has not emptied within the stall time
        m_port.discardOutput();
        finish(SendEnd::Stalled, stallText(m_stallTime));
        break;
    case Wait::Pause:
        pauseStep();
        break;
    }
}

void Transmitter::writeNextRun()
{
    const Run &run = m_send->runs[m_send->next++];
    if (!run.text.isEmpty()) {
        if (common::Status s = m_port.write(run.text); !s.ok()) {
            failFromPort(s.error());
            return;
        }
        m_send->written += run.text.size();
    }
    m_send->xons.clear(); // they answered what went before this run
    m_lastPending = -1;
    m_wait = Wait::Queue;
    lookAtQueue();
}

void Transmitter::lookAtQueue()
{
    const common::Result<qint64> pending = m_port.pendingOutput();
    if (!pending.ok()) {
        failFromPort(pending.error());
        return;
    }
    if (pending.value() > 0) {
        const bool moved = noteBacklog(pending.value());
        emit progress(m_send->written - pending.value(), m_send->total);
        if (hasStalled()) {
            m_port.discardOutput();
            finish(SendEnd::Stalled, stallText(m_stallTime));
            return;
        }
        // Look again about when the line should have taken it all.
        const int baud = std::max(1, m_port.baudRate());
        const auto expected = std::chrono::milliseconds(pending.value() * 10 * 1000 / baud);
        m_timer.start(moved ? std::clamp<std::chrono::milliseconds>(expected, 1ms, kLongestPoll)
                            : std::chrono::milliseconds(kStuckPoll));
        return;
    }
    // The queues are empty; what the device still holds empties on the worker.
    m_wait = Wait::Drain;
    SerialPort::Drain drain = m_port.lineDrain();
    if (!drain) { // nothing of it is left on its way
        lineDrained(m_sendNumber, common::Status::success(), Clock::now());
        return;
    }
    m_timer.start(m_stallTime);
    m_drains.drain(std::move(drain), [this, send = m_sendNumber](const common::Status &result,
                                                                 Clock::time_point quietAt) {
        lineDrained(send, result, quietAt);
    });
}

void Transmitter::lineDrained(quint64 send, const common::Status &result, Clock::time_point quietAt)
{
    if (!isBusy() || send != m_sendNumber || m_wait != Wait::Drain)
        return; // the drain of a send that has ended meanwhile
    m_timer.stop();
    if (!result.ok()) {
        failFromPort(result.error());
        return;
    }
    emit progress(m_send->written, m_send->total);
    if (m_send->next == m_send->runs.size()) {
        finish(SendEnd::Completed);
        return;
    }
    if (!m_send->runs[m_send->next].pauseFirst) { // the tail
        writeNextRun();
        return;
    }
    if (m_send->stopAtPause) {
        finish(SendEnd::Cancelled);
        return;
    }
    const std::optional<int> delay =
        m_send->job.delayMs ? m_send->job.delayMs() : std::optional<int>(0);
    if (!delay) {
        finish(SendEnd::Failed, QStringLiteral("the transmit delay is not a number"));
        return;
    }
    m_chunkLeft = quietAt;
    m_delay = std::chrono::milliseconds(*delay);
    m_pauseEnd = quietAt + m_delay;
    m_pauseByXon = false;
    m_wait = Wait::Pause;
    if (m_send->job.handshake) {
        const PauseEnd end = handshakePauseEnd(linkTime(m_chunkLeft), m_delay, m_send->xons);
        m_pauseEnd = clockTime(end.at);
        m_pauseByXon = end.byXon;
    }
    waitForPauseEnd();
}

// With the handshake: an XON ends the pause under way, or the one to come once the queue
// is found empty. Received while the run before the pause is still on its way, it
// answers something earlier; so the queue is looked at first, and only then is the XON
// given its time.
void Transmitter::inputArrived(const QString &arrived)
{
    if (!isBusy() || !arrived.contains(QChar(kXon)))
        return;
    if (m_wait == Wait::Queue)
        lookAtQueue();
    if (!isBusy())
        return;
    m_send->xons.push_back(linkTime(Clock::now()));
    if (m_wait != Wait::Pause || m_pauseByXon)
        return;
    const PauseEnd end = handshakePauseEnd(linkTime(m_chunkLeft), m_delay, m_send->xons);
    if (!end.byXon)
        return;
    m_pauseEnd = clockTime(end.at);
    m_pauseByXon = true;
    m_timer.start(0); // the pause's own step writes the next run
}

// Only a step of its own sleeps the end of a pause and writes: so a step writes one run
// at the most, also with the shortest delays.
void Transmitter::waitForPauseEnd()
{
    const auto left = m_pauseEnd - Clock::now();
    m_timer.start(left > kSleepLead
                      ? std::chrono::duration_cast<std::chrono::milliseconds>(left - kSleepLead)
                      : 0ms);
}

void Transmitter::pauseStep()
{
    const auto left = m_pauseEnd - Clock::now();
    if (left > kSleepLead) {
        waitForPauseEnd();
        return;
    }
    if (left > left.zero())
        std::this_thread::sleep_until(m_pauseEnd);
    if (!m_send->job.handshake) {
        writeNextRun();
        return;
    }
    m_send->pauses.add({linkTime(m_pauseEnd), m_pauseByXon});
    const HandshakeCount pauses = m_send->pauses;
    writeNextRun(); // first: the PIC waits for it
    emit pausesCounted(pauses);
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

// The line is let go at once; the report follows from the event loop, so that no
// caller of start() or cancel() meets its own completion inside the call.
void Transmitter::finish(SendEnd end, const QString &error)
{
    m_timer.stop();
    const SendReport report{end, m_send->written, error, m_send->job.handshake, m_send->pauses};
    auto done = std::move(m_send->job.done);
    if (m_send->job.handshake)
        m_port.setInputListener({});
    m_send.reset();
    restoreWakeups(m_savedTimerSlack);
    ++m_reportsPending;
    emit busyChanged(false);
    QMetaObject::invokeMethod(
        this,
        [this, report, done = std::move(done)] {
            --m_reportsPending;
            if (report.end == SendEnd::DeviceLost)
                emit deviceLost(report.error);
            if (done)
                done(report);
        },
        Qt::QueuedConnection);
}

} // namespace piclink
