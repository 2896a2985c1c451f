#include "sendsession.h"

#include "host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>

namespace {
// Longest sleep between two looks at the window (repaint, Cancel).
constexpr std::chrono::milliseconds kSlice{10};
// Longest stretch without a look at the window while characters go out without a pause.
constexpr std::chrono::milliseconds kRunEventInterval{40};

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
} // namespace

SendSession::SendSession(Host &host, const Panel &panel, std::function<std::optional<int>()> delay)
    : m_host(host), m_panel(panel), m_delay(std::move(delay))
{
    m_clock.start();
    m_sinceEvents.start();
    m_panel.bar->setRange(0, 1);
    m_panel.bar->setValue(0);
    m_panel.timeLeft->clear();
    m_panel.panel->show();
    connect(m_panel.cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    qApp->installEventFilter(this);
}

SendSession::~SendSession()
{
    qApp->removeEventFilter(this);
    m_panel.panel->hide();
}

bool SendSession::eventFilter(QObject *watched, QEvent *event)
{
    if (!isUserInput(event->type()))
        return false;
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_cancelled = true;
        return true;
    }
    // The Cancel button (and only it) still takes the mouse.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && (widget == m_panel.cancel || m_panel.cancel->isAncestorOf(widget)) &&
        event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    return true;
}

void SendSession::showProgress()
{
    m_panel.bar->setRange(0, int(std::max<qsizetype>(m_total, 1)));
    m_panel.bar->setValue(int(m_sent));
    if (m_sent > 0 && m_sent < m_total) {
        const double perChar = double(m_clock.elapsed()) / double(m_sent);
        const double secondsLeft = perChar * double(m_total - m_sent) / 1000.0;
        m_panel.timeLeft->setText(QStringLiteral("%1 of %2 sent, %3 s left")
                                      .arg(m_sent)
                                      .arg(m_total)
                                      .arg(secondsLeft, 0, 'f', 1));
    }
}

void SendSession::keepWindowAlive()
{
    showProgress();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_sinceEvents.restart();
}

bool SendSession::pause(int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        keepWindowAlive();
        if (m_cancelled)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return true;
        m_host.sleep(std::min<std::chrono::microseconds>(left, kSlice));
        if (Clock::now() >= deadline)
            return !m_cancelled; // no more painting once the time is up
    }
}

bool SendSession::progress(qsizetype sent, qsizetype total)
{
    m_sent = sent;
    m_total = total;
    // Painting costs time on the line (the progress bar repaints at once); pauses do it
    // while they wait anyway, so between pauses only a long run without one does.
    if (m_sinceEvents.elapsed() >= kRunEventInterval.count())
        keepWindowAlive();
    return !m_cancelled;
}
