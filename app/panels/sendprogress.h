#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace piclink {
class Transmitter;
}
class QLabel;
class QProgressBar;
class QPushButton;

// Shown while a send runs: how much has reached the line, the time left, whether pauses
// of a send with the handshake fell back to the transmit delay, and Cancel.
// It repaints on a slow timer of its own, so the send never waits for painting.
class SendProgress : public QWidget
{
    Q_OBJECT
public:
    explicit SendProgress(piclink::Transmitter &transmitter, QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    void setVisible(bool visible) override;

signals:
    // Before it shows or hides, so that the window can make room first.
    void showing(bool shown);

private:
    void started();
    void showProgress();

    piclink::Transmitter &m_transmitter;
    QElapsedTimer m_clock;
    QTimer m_repaint;
    qsizetype m_onLine = 0;
    qsizetype m_total = 0;

    QProgressBar *m_bar = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_handshake = nullptr;
    QPushButton *m_cancel = nullptr;
};
