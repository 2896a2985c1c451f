#include "serialsend.h"

#include "common/filenames.h"
#include "link/handshake.h"
#include "link/picpace.h"
#include "link/qtserialport.h"
#include "link/transmitter.h"
#include "link/waittext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

using namespace std::chrono_literals;

// How often the port is read for the PIC's answers, how long after the send they are
// still waited for, and how often the progress line is drawn again.
constexpr auto kReadInterval = 50ms;
constexpr auto kLastAnswers = 300ms;
// The most of one line of the PIC's answers that is kept and shown; the rest of a longer
// line (a far end that sends one endless line) is counted, not kept.
constexpr qsizetype kMaxAnswerLine = 4096;
constexpr qint64 kProgressIntervalMs = 100;

// The signal handler only writes a byte here; the event loop does the rest.
int g_signalPipe[2] = {-1, -1};

extern "C" void onStopSignal(int signal)
{
    // The handler can interrupt code between a failed call and its look at errno, so the value
    // that write may change is put back.
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

void printLine(const QString &text)
{
    const QByteArray bytes = common::messageBytes(text + u'\n');
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// SIGINT and SIGTERM reach the event loop through a pipe while the object lives.
class StopSignals
{
public:
    StopSignals()
    {
        // Non-blocking matters at both ends: the handler cannot hang on a full pipe, and the read
        // loop in take ends with an error on an empty one instead of waiting.
        if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        struct sigaction action = {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        // Restartable system calls that the signal interrupts carry on instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, &m_oldInt);
        ::sigaction(SIGTERM, &action, &m_oldTerm);
        m_installed = true;
    }
    // The old handlers return before the pipe closes, so no signal writes to a closed descriptor.
    ~StopSignals()
    {
        if (!m_installed)
            return;
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
        ::close(g_signalPipe[0]);
        ::close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    int readEnd() const { return m_installed ? g_signalPipe[0] : -1; }
    // Empties the pipe; the signals that came, in order.
    QList<int> take() const
    {
        char buffer[64];
        QList<int> received;
        for (ssize_t n; (n = ::read(g_signalPipe[0], buffer, sizeof buffer)) > 0;)
            for (ssize_t i = 0; i < n; ++i)
                received << int(buffer[i]);
        return received;
    }

private:
    bool m_installed = false;
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

class SendSession
{
public:
    SendSession(const LineOptions &line, bool verbose)
        : m_line(line), m_verbose(verbose), m_port([device = line.device](int) { return device; }),
          m_transmitter(m_port), m_showProgress(::isatty(STDERR_FILENO) == 1)
    {
    }

    // Sends the job, whose completion is the session's end.
    int run(piclink::SendJob job)
    {
        if (common::Status s = openPort(); !s.ok()) {
            printLine(QStringLiteral("tavrel-convert: %1: cannot open the port: %2")
                          .arg(m_line.device, s.error()));
            return kExitFailed;
        }
        // Must come before the job is moved into the transmitter below.
        notePauses(job);
        // Declared before the notifier, so that the notifier is destroyed first and never watches
        // a closed descriptor.
        StopSignals stops;
        QSocketNotifier notifier(stops.readEnd(), QSocketNotifier::Read);
        // Without a pipe the descriptor is -1 and the notifier stays off; signals then keep the
        // effect they had before.
        notifier.setEnabled(stops.readEnd() >= 0);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            for (const int signal : stops.take())
                stopRequested(signal);
        });
        QTimer reader;
        if (m_verbose) {
            QObject::connect(&reader, &QTimer::timeout, [this] { readAnswers(); });
            reader.start(kReadInterval);
        }
        QObject::connect(&m_transmitter, &piclink::Transmitter::progress,
                         [this](qsizetype onLine, qsizetype total) { progress(onLine, total); });
        // Replaces whatever done the caller set; this callback is what ends exec below.
        job.done = [this](const piclink::SendReport &r) { finished(r); };
        if (const common::Status s = m_transmitter.start(std::move(job)); !s.ok()) {
            (void)m_port.close();
            printLine(QStringLiteral("tavrel-convert: %1: %2").arg(m_line.device, s.error()));
            return kExitFailed;
        }
        const int status = QCoreApplication::exec();
        // Fetches what arrived since the last timer tick; flushAnswers then prints a last line
        // that had no line end, so the order matters.
        readAnswers();
        flushAnswers();
        // A send that stopped early throws away what is still queued, as Close does in
        // the window. A completed one has left the line; the port closes as it goes
        // without a flush, which on a pseudo-terminal would also throw away what the far
        // end has not read yet.
        if (status != kExitDone)
            (void)m_port.close();
        return status;
    }

private:
    common::Status openPort()
    {
        if (common::Status s = m_port.setSettings(piclink::settingsText(m_line.baud)); !s.ok())
            return s;
        // The number is only a placeholder: the function given to m_port in the constructor
        // returns the device path for any number.
        m_port.setPort(1);
        return m_port.open();
    }

    // Where the pauses are, for the time left.
    void notePauses(const piclink::SendJob &job)
    {
        m_pauseAt = piclink::pausePositions(job.text, job.waitString);
        m_delayMs = job.delayMs ? job.delayMs().value_or(0) : 0;
        m_handshake = job.handshake;
        m_sending.start();
        m_total = job.text.size() + job.tail.size();
    }

    // The first signal lets the current chunk finish, a further one cancels at once. Only the
    // first is remembered, so Ctrl+C followed by SIGTERM still exits with 130.
    void stopRequested(int signal)
    {
        if (!m_stopAsked) {
            m_stopAsked = true;
            m_stopSignal = signal;
            clearProgress();
            printLine(QStringLiteral("tavrel-convert: stopping once the chunk on its way is out "
                                     "(Ctrl+C again stops at once)"));
            m_transmitter.stopAfterChunk();
        } else {
            m_transmitter.cancel();
        }
    }

    void progress(qsizetype onLine, qsizetype total)
    {
        m_total = total;
        if (!m_showProgress || (m_lastDrawn.isValid() &&
                                m_lastDrawn.elapsed() < kProgressIntervalMs && onLine < total))
            return;
        m_lastDrawn.start();
        const qsizetype pausesLeft =
            m_pauseAt.end() - std::lower_bound(m_pauseAt.begin(), m_pauseAt.end(), onLine);
        const double lineSeconds = double(total - onLine) * 10.0 / std::max(1, m_line.baud);
        double left = lineSeconds + double(pausesLeft) * m_delayMs / 1000.0;
        // The PIC's XONs end the pauses early: the pace so far tells the rest better.
        if (m_handshake && onLine > 0)
            left = double(m_sending.elapsed()) / 1000.0 * double(total - onLine) / double(onLine);
        const QString text = QStringLiteral("\rsent %1 of %2 characters, %3 s left ")
                                 .arg(onLine)
                                 .arg(total)
                                 .arg(left, 0, 'f', 1);
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
        std::fflush(stderr);
        m_progressShown = true;
    }

    // Ends the progress line with a newline rather than erasing it, so the next message starts on
    // a line of its own; does nothing when no progress was drawn.
    void clearProgress()
    {
        if (!m_progressShown)
            return;
        std::fputs("\n", stderr);
        m_progressShown = false;
    }

    void finished(const piclink::SendReport &report)
    {
        clearProgress();
        int status = kExitDone;
        switch (report.end) {
        case piclink::SendEnd::Completed:
            // A send that waited for XONs in vain was slower, not wrong: a word, exit 0.
            if (const QString fellBack = piclink::fallbackText(report.pauses);
                report.handshake && !fellBack.isEmpty())
                printLine(QStringLiteral("tavrel-convert: %1: %2").arg(m_line.device, fellBack));
            break;
        case piclink::SendEnd::Cancelled:
            printLine(QStringLiteral("tavrel-convert: %1: send stopped after %2 of %3 characters")
                          .arg(m_line.device)
                          .arg(report.written)
                          .arg(m_total));
            // As a program that the signal ended: 130 for Ctrl+C, 143 for SIGTERM.
            status = 128 + m_stopSignal;
            break;
        case piclink::SendEnd::Failed:
        case piclink::SendEnd::Stalled:
        case piclink::SendEnd::DeviceLost:
            printLine(QStringLiteral("tavrel-convert: %1: %2").arg(m_line.device, report.error));
            status = kExitFailed;
            break;
        }
        if (m_verbose && report.end == piclink::SendEnd::Completed) {
            // The PIC may answer the closing space; its last words are worth the wait.
            QTimer::singleShot(kLastAnswers, [status] { QCoreApplication::exit(status); });
            return;
        }
        QCoreApplication::exit(status);
    }

    void readAnswers()
    {
        if (!m_verbose)
            return;
        QString received;
        (void)m_port.readInput(received);
        received.removeIf(piclink::isFlowControl); // the handshake's, not words of the PIC
        if (received.isEmpty())
            return;
        received.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        received.replace(u'\r', u'\n');
        qsizetype end;
        while ((end = received.indexOf(u'\n')) >= 0) {
            keepOfLine(received.left(end));
            printAnswer(m_answer);
            m_answer.clear();
            m_answerCut = 0;
            received.remove(0, end + 1);
        }
        keepOfLine(received);
    }

    // The part of a line that fits what is kept of it; the rest is counted.
    void keepOfLine(const QString &part)
    {
        const qsizetype room = std::max<qsizetype>(0, kMaxAnswerLine - m_answer.size());
        m_answer += part.left(room);
        m_answerCut += std::max<qsizetype>(0, part.size() - room);
    }

    void flushAnswers()
    {
        if (!m_answer.isEmpty())
            printAnswer(m_answer);
        m_answer.clear();
        m_answerCut = 0;
    }

    void printAnswer(const QString &line)
    {
        QString shown;
        for (const QChar c : line) {
            if (c.unicode() >= u' ' && c.unicode() <= u'~')
                shown += c;
            else
                shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        }
        if (m_answerCut > 0)
            shown += QStringLiteral(" ... (%1 more characters)").arg(m_answerCut);
        clearProgress();
        printLine(QStringLiteral("PIC: ") + shown);
    }

    LineOptions m_line;
    bool m_verbose;
    piclink::QtSerialPort m_port;
    piclink::Transmitter m_transmitter;
    bool m_showProgress;
    bool m_progressShown = false;
    bool m_stopAsked = false;
    int m_stopSignal = SIGINT;
    QList<qsizetype> m_pauseAt;
    int m_delayMs = 0;
    bool m_handshake = false;
    QElapsedTimer m_sending;
    qsizetype m_total = 0;
    QElapsedTimer m_lastDrawn;
    QString m_answer;          // the line of the PIC's answers so far, up to kMaxAnswerLine
    qsizetype m_answerCut = 0; // characters of that line beyond it
};

} // namespace

int sendPicText(const LineOptions &line, const QString &text, const QString &waitText, bool verbose)
{
    const int delay = line.transmitDelayMs;
    // A pace the PIC cannot keep up with is worth a word, not a refusal.
    if (const std::optional<QString> warning = piclink::paceWarning(text, waitText, delay))
        std::fprintf(stderr, "tavrel-convert: warning: %s\n", qPrintable(*warning));
    SendSession session(line, verbose);
    return session.run(
        {text, waitText, QStringLiteral(" "), [delay] { return delay; }, {}, line.handshake});
}

int sendDisplayCommand(const LineOptions &line, const QString &command, bool verbose)
{
    SendSession session(line, verbose);
    // No wait text and no delay function, so the time left counts the line time alone; the closing
    // space is sent here too.
    return session.run({command, QString(), QStringLiteral(" "), {}, {}});
}

} // namespace cli
