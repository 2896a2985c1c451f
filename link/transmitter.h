#pragma once

#include "link/drainworker.h"
#include "link/handshake.h"
#include "link/serialport.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace piclink {

// Longest text a send takes: its character count is a signed 16-bit number.
constexpr qsizetype kMaxSendLength = 32767;
// A line that takes no character for this long has stopped (a PIC that stopped
// reading, a stalled adapter). Each Transmitter can be given another (setStallTime).
constexpr std::chrono::milliseconds kStallTime{5000};

enum class SendEnd
{
    Completed,
    Cancelled,
    Failed,     // a bad delay, a failed write
    Stalled,    // the line took nothing for the stall time; what was queued is discarded
    DeviceLost, // the device went away during the send
};

struct SendReport
{
    SendEnd end = SendEnd::Completed;
    qsizetype written = 0; // characters handed to the port
    QString error;
    bool handshake = false;
    HandshakeCount pauses; // with the handshake: how its pauses ended
};

// One send: the text under the pause rule (link/waittext.h), then the tail without it.
struct SendJob
{
    QString text;
    QString waitString;
    QString tail; // e.g. the closing space of Send to LCD
    // The delay for the pause about to be made, asked anew at every pause; nothing
    // when the delay text is bad. May be empty when the job never pauses.
    std::function<std::optional<int>()> delayMs;
    // Called once with how the send ended, always from the event loop (never inside
    // start() or cancel()), while the transmitter lives.
    std::function<void(const SendReport &)> done;
    // Each pause ends at the PIC's XON or after the delay, whichever comes first
    // (link/handshake.h); a send with pauses then also pauses before its tail.
    bool handshake = false;
};

// Sends to the serial port without ever blocking the event loop for the line: writes a
// run of characters (the text up to the next wait character), watches the port's queue
// and the driver's until they are empty, lets a worker thread wait for the device's own
// buffer to empty, waits the delay from that moment on a precise timer, and writes the
// next run.
//
// The longest the sender holds its thread in one step is the end of a pause: the last
// 2 ms (kSleepLead in transmitter.cpp) are slept in place, because a timer of the event
// loop may fire a millisecond late; then one write, which never waits for the line, and
// a look at the queue. bench_send measures it ("sender_hold_us"): 2.2-2.7 ms at 1200
// baud. The wait for the device's buffer (133 ms for a UART's FIFO at 1200 baud, longer
// for a USB adapter's), which held the thread when tcdrain() ran here, is the worker's.
class Transmitter : public QObject
{
    Q_OBJECT
public:
    explicit Transmitter(SerialPort &port, QObject *parent = nullptr);
    ~Transmitter() override;

    // A send holds the line. False as soon as it ends; its completion follows.
    bool isBusy() const { return m_send.has_value(); }
    // An ended send whose report (and deviceLost, when the line went) has not yet come
    // from the event loop: whoever finds the line gone meanwhile leaves it to that report.
    bool isReporting() const { return m_reportsPending > 0; }
    // Takes the job, or refuses it with the reason: a send runs already, the text is
    // longer than kMaxSendLength, or the port is closed. A refused job never calls its
    // completion; a taken one always does, later. The first run goes out in here, so
    // that nothing the window does on the way (repainting itself as busy) delays it.
    common::Status start(SendJob job);
    // Ends the running send at once: nothing more is written, and what is still queued
    // is thrown away so that it never reaches the line later.
    void cancel();
    // Ends the running send once the run already written has left the line: a clean
    // stop that never cuts a chunk.
    void stopAfterChunk();
    // Ends the running send because the device has gone (found by someone else).
    void abandon(const QString &why);
    // Writes characters outside a send (typed keys) at once, without the pause rule.
    // The queue is watched: a line that stops taking them reports stalled().
    common::Status writeNow(const QString &text);

    void setStallTime(std::chrono::milliseconds time) { m_stallTime = time; }
    std::chrono::milliseconds stallTime() const { return m_stallTime; }

signals:
    // A send holds the line, or has let it go (then its completion follows).
    void busyChanged(bool busy);
    // Characters that have reached the line, of all there are to send.
    void progress(qsizetype onLine, qsizetype total);
    // With the handshake, after each pause: how the pauses so far have ended.
    void pausesCounted(const piclink::HandshakeCount &pauses);
    // A send ended because the device went away: for the port's owner, just before the
    // job's completion.
    void deviceLost(const QString &why);
    // A write outside a send stopped on the line; its queue was discarded.
    void stalled(const QString &why);

private:
    using Clock = std::chrono::steady_clock;
    struct Run
    {
        QString text;
        bool pauseFirst = false; // the line drained and the delay passed before it
    };
    struct Send
    {
        SendJob job;
        std::vector<Run> runs; // cut once, in start()
        std::size_t next = 0;  // the run to write next
        qsizetype written = 0;
        qsizetype total = 0;
        bool stopAtPause = false;
        HandshakeCount pauses;
        std::vector<LinkTime> xons; // received since the last run was written
    };
    // What the running send waits for.
    enum class Wait
    {
        Queue, // the port's queue and the driver's to empty: looked at on m_timer
        Drain, // the device's own buffer, on the worker: m_timer is the stall limit
        Pause, // the end of the delay: m_timer, then a short sleep
    };

    static std::vector<Run> cutIntoRuns(const SendJob &job);
    void writeNextRun();
    void lookAtQueue();
    void lineDrained(quint64 send, const common::Status &result, Clock::time_point quietAt);
    void waitForPauseEnd();
    void pauseStep();
    void inputArrived(const QString &arrived);
    void timerFired();
    void finish(SendEnd end, const QString &error = {});
    void failFromPort(const QString &why);
    // Whether the queue moved since the last look; true also on the first look.
    bool noteBacklog(qint64 pending);
    bool hasStalled() const { return Clock::now() - m_lastMovedAt >= m_stallTime; }
    void watchTypedOutput();

    SerialPort &m_port;
    std::chrono::milliseconds m_stallTime = kStallTime;
    QTimer m_timer{this};      // the next step of a send
    QTimer m_watchTimer{this}; // typed characters still on their way out
    DrainWorker m_drains{*this};

    std::optional<Send> m_send;
    quint64 m_sendNumber = 0; // drains of an ended send are not its successor's
    Wait m_wait = Wait::Queue;
    Clock::time_point m_pauseEnd;
    // With the handshake, the pause under way: since when, for how long at the most.
    Clock::time_point m_chunkLeft;
    std::chrono::milliseconds m_delay{0};
    bool m_pauseByXon = false;
    qint64 m_lastPending = -1;
    Clock::time_point m_lastMovedAt;
    int m_savedTimerSlack = -1;
    int m_reportsPending = 0;
};

} // namespace piclink
