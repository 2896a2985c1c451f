#pragma once

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

#include <time.h>

// What the soak test and the receive benchmark share: the flood of answers and a clock
// on every turn of the receive timer.

// `bytes` characters counting through the alphabet, with CR LF after every 80 when asked.
inline QByteArray floodText(qsizetype bytes, bool lineBreaks)
{
    QByteArray text;
    text.reserve(bytes);
    qsizetype n = 0;
    while (text.size() < bytes) {
        if (lineBreaks && n % 82 == 80) {
            text += "\r\n";
            n += 2;
            continue;
        }
        text += char('a' + n % 26);
        ++n;
    }
    text.truncate(bytes);
    return text;
}

// The processor time this thread has used, in milliseconds.
inline double threadCpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Times every turn of the poll timer: from the timer's event to the end of the poll,
// which runs before any slot connected after it. The work a poll does is its processor
// time; the time on the clock is kept beside it (it also holds what the machine's other
// work took from the thread).
class PollClock : public QObject
{
public:
    explicit PollClock(QTimer *timer, std::function<void()> afterPoll = {})
    {
        timer->installEventFilter(this);
        connect(timer, &QTimer::timeout, this, [this, afterPoll] {
            longestMs = std::max(longestMs, threadCpuMs() - m_startCpu);
            longestWallMs =
                std::max(longestWallMs,
                         std::chrono::duration<double, std::milli>(Clock::now() - m_start).count());
            ++polls;
            if (afterPoll)
                afterPoll();
        });
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer) {
            m_start = Clock::now();
            m_startCpu = threadCpuMs();
        }
        return false;
    }
    double longestMs = 0;
    double longestWallMs = 0;
    int polls = 0;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start;
    double m_startCpu = 0;
};
