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

void SendSession::keepWindowAlive()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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
    }
}

bool SendSession::progress(qsizetype sent, qsizetype total)
{
    m_panel.bar->setRange(0, int(std::max<qsizetype>(total, 1)));
    m_panel.bar->setValue(int(sent));
    if (sent > 0 && sent < total) {
        const double perChar = double(m_clock.elapsed()) / double(sent);
        const double secondsLeft = perChar * double(total - sent) / 1000.0;
        m_panel.timeLeft->setText(QStringLiteral("%1 of %2 sent, %3 s left")
                                      .arg(sent)
                                      .arg(total)
                                      .arg(secondsLeft, 0, 'f', 1));
    }
    keepWindowAlive();
    return !m_cancelled;
}
