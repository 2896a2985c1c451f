#pragma once

#include "link/serialport.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace piclink {

// Longest text a send takes: its character count is a signed 16-bit number.
constexpr qsizetype kMaxSendLength = 32767;
// A line that takes no character for this long has stopped (a PIC that stopped
// reading, a stalled adapter).
constexpr std::chrono::milliseconds kStallTime{5000};

// One send: the text under the pause rule, then the tail without it.
struct SendJob
{
    QString text;
    // Before a character equal to the whole wait string the line is drained and the
    // delay passes; a wait string of any other length than one never pauses.
    QString waitString;
    QString tail; // e.g. the closing space of Send to LCD
    // The delay for the pause about to be made, asked anew at every pause; nothing
    // when the delay text is bad. May be empty when the job never pauses.
    std::function<std::optional<int>()> delayMs;
};

enum class SendEnd
{
    Completed,
    Cancelled,
    Failed,     // a bad delay, a failed write
    Stalled,    // the line took nothing for kStallTime; what was queued is discarded
    DeviceLost, // the device went away during the send
};

struct SendReport
{
    SendEnd end = SendEnd::Completed;
    qsizetype written = 0; // characters handed to the port
    QString error;
};

// Sends to the serial port without ever blocking the event loop: writes a run of
// characters, watches the port until the line has taken them, then waits the delay
// with a precise timer measured from the moment the line went quiet, and so on.
// The first run goes out inside start(), so that nothing the window does on the way
// (repainting itself as busy) delays it; finished() always comes from the event loop.
class Transmitter : public QObject
{
    Q_OBJECT
public:
    explicit Transmitter(SerialPort &port, QObject *parent = nullptr);
    ~Transmitter() override;

    bool isBusy() const { return m_phase != Phase::Idle; }
    // Starts a send. False when one runs already or the port is closed.
    bool start(SendJob job);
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

signals:
    void busyChanged(bool busy);
    // Characters that have reached the line, of all there are to send.
    void progress(qsizetype onLine, qsizetype total);
    void finished(const piclink::SendReport &report);
    // A write outside a send stopped on the line; its queue was discarded.
    void stalled(const QString &why);

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase
    {
        Idle,
        Writing,
        Draining,
        Pausing,
        Finishing, // the end is known; finished() follows from the event loop
    };

    void step();
    bool writeRun();
    bool drainStep();
    bool pauseStep();
    void finish(SendEnd end, const QString &error = {});
    void emitFinished();
    void failFromPort(const QString &why);
    // Whether the queue moved since the last look; true also on the first look.
    bool noteBacklog(qint64 pending);
    bool hasStalled() const { return Clock::now() - m_lastMovedAt >= m_stallTime; }
    void watchTypedOutput();

    SerialPort &m_port;
    std::chrono::milliseconds m_stallTime = kStallTime;
    QTimer m_timer;      // the next step of a send: a poll of the queue or a pause
    QTimer m_watchTimer; // typed characters still on their way out

    Phase m_phase = Phase::Idle;
    SendJob m_job;
    bool m_canPause = false;
    qsizetype m_pos = 0;       // next character of the text to write
    qsizetype m_pausedAt = -1; // the wait character whose pause has passed
    bool m_tailDone = false;
    bool m_stopAfterChunk = false;
    bool m_starting = false;
    SendReport m_report;
    qsizetype m_written = 0;
    qsizetype m_total = 0;
    Clock::time_point m_deadline;
    qint64 m_lastPending = -1;
    Clock::time_point m_lastMovedAt;
};

} // namespace piclink
