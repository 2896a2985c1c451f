#pragma once

#include "pacedsender.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class Host;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// One paced send as the window runs it: sleeps through the host, keeps the window
// painted and the progress shown, ignores the user's clicks and keys meanwhile except
// Esc and the Cancel button, which stop the send.
class SendSession : public QObject, public piclink::PaceControl
{
    Q_OBJECT
public:
    struct Panel
    {
        QWidget *panel;
        QProgressBar *bar;
        QLabel *timeLeft;
        QPushButton *cancel;
    };

    SendSession(Host &host, const Panel &panel, std::function<std::optional<int>()> delay);
    ~SendSession() override;

    std::optional<int> delayMs() override { return m_delay(); }
    bool pause(int ms) override;
    bool progress(qsizetype sent, qsizetype total) override;

    bool cancelled() const { return m_cancelled; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepWindowAlive();
    void showProgress();

    Host &m_host;
    Panel m_panel;
    std::function<std::optional<int>()> m_delay;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceEvents;
    bool m_cancelled = false;
    qsizetype m_sent = 0;
    qsizetype m_total = 0;
};
