/*
 * Follows a running send through the transmitter's signals. busyChanged opens a run and closes it
 * again, while progress only stores its two numbers. A timer turns the latest pair into bar and
 * text, so a burst of progress signals costs one repaint per interval. Cancel goes straight to the
 * transmitter, and the panel hides once busy turns false.
 */
#include "app/panels/sendprogress.h"

#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "link/transmitter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>

namespace {
constexpr std::chrono::milliseconds kRepaintInterval{100};
}

SendProgress::SendProgress(piclink::Transmitter &transmitter, QWidget *parent)
    : QWidget(parent), m_transmitter(transmitter)
{
    setObjectName(QStringLiteral("sendPanel"));
    m_bar = named(new QProgressBar, "sendProgress", QStringLiteral("Send progress"));
    m_time = label("lblSendTime", "");
    m_handshake = label("lblHandshake", "");
    m_handshake->hide();
    explain(m_handshake, QStringLiteral("Pauses that waited the whole transmit delay because the "
                                        "PIC sent no XON in time"));
    m_cancel = button("cmdCancelSend", "Cancel");
    explain(m_bar, QStringLiteral("How much of the send has reached the line, and the time left"));
    explain(m_cancel, QStringLiteral("Stop the send at once (Esc); nothing more of it goes out"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_time);
    layout->addWidget(m_handshake);
    layout->addWidget(m_cancel);
    // An explicit hide keeps the panel from appearing along with its parent when that is first
    // shown.
    hide();

    m_repaint.setInterval(kRepaintInterval);
    connect(&m_repaint, &QTimer::timeout, this, &SendProgress::showProgress);
    connect(m_cancel, &QPushButton::clicked, &m_transmitter, &piclink::Transmitter::cancel);
    connect(&m_transmitter, &piclink::Transmitter::busyChanged, this, [this](bool busy) {
        if (busy) {
            started();
        } else {
            m_repaint.stop();
            hide();
        }
    });
    connect(&m_transmitter, &piclink::Transmitter::progress, this,
            [this](qsizetype onLine, qsizetype total) {
                m_onLine = onLine;
                m_total = total;
            });
    connect(&m_transmitter, &piclink::Transmitter::pausesCounted, this,
            [this](const piclink::HandshakeCount &pauses) {
                // The label stays hidden as long as every counted pause ended in time; once shown,
                // it stays until the next send starts.
                if (!pauses.fellBack())
                    return;
                m_handshake->setText(piclink::fallbackText(pauses));
                m_handshake->show();
            });
}

void SendProgress::setVisible(bool visible)
{
    // isHidden() is the panel's own state, so only a real change is announced: show() on a hidden
    // panel emits, a second show() does not.
    if (visible == isHidden())
        emit showing(visible);
    QWidget::setVisible(visible);
}

void SendProgress::started()
{
    m_onLine = 0;
    m_total = 0;
    m_clock.start();
    // A range of 0 to 0 would turn the bar into Qt's endless busy animation, hence a maximum of at
    // least 1 before the total is known.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_time->clear();
    m_handshake->clear();
    m_handshake->hide();
    show();
    m_cancel->setFocus(); // Esc and Space reach Cancel at once
    m_repaint.start();
}

void SendProgress::showProgress()
{
    m_bar->setRange(0, int(std::max<qsizetype>(m_total, 1)));
    m_bar->setValue(int(m_onLine));
    if (m_onLine > 0 && m_onLine < m_total) {
        // The average pace so far is carried forward: 200 of 1000 characters in 4000 ms is 20 ms
        // each, so 800 more take 16.0 s. The check above also rules out a division by zero.
        const double perChar = double(m_clock.elapsed()) / double(m_onLine);
        const double secondsLeft = perChar * double(m_total - m_onLine) / 1000.0;
        m_time->setText(QStringLiteral("%1 of %2 sent, %3 s left")
                            .arg(m_onLine)
                            .arg(m_total)
                            .arg(secondsLeft, 0, 'f', 1));
    }
}
