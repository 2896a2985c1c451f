#pragma once

#include "app/widgets/busypointer.h"
#include "common/status.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace piclink {
class SerialPort;
class Transmitter;
struct SendReport;
} // namespace piclink
class CommonDialog;
class Host;
class QAction;
class QPushButton;
class TypingBox;

// The transmit side: the transmit window (typed keys go out at once, menu "&Open"
// loads a text file into it), "Send to LCD" for the prepared text and "Paste and
// Send " for the clipboard. Sends go through the port's transmitter.
class TransmitPanel : public QObject
{
    Q_OBJECT
public:
    TransmitPanel(Host &host, CommonDialog &commdlg, piclink::SerialPort &port,
                  piclink::Transmitter &transmitter, QObject *parent = nullptr);

    // Widgets for the window's layout.
    TypingBox *transmitWindow() const { return m_transmitWindow; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *pasteButton() const { return m_pasteAndSend; }
    // "Handshake with the PIC": ticked, each send's pauses end at the PIC's XON (or at
    // the transmit delay); the choice of the next send, locked while one runs.
    QAction *handshakeAction() const { return m_handshake; }

    // Whether "Send to LCD" may be pressed (while no send runs): Reformat allows it,
    // the EEPROM display mode forbids it, the end of every send allows it again.
    // `whyNot` says why it may not, when not for want of Reformat For Output.
    void setSendAllowed(bool allowed, const QString &whyNot = {});
    // Why the PIC cannot take the picture (another size, the other bit order): greys
    // "Send to LCD" with it as the reason, whatever else allows it; empty when it can.
    void setPicRefusal(const QString &why);
    void setSendCaption(const QString &caption);
    void showText(const QString &text);
    void portOpened();
    void portClosed();

    struct Pacing
    {
        QString waitString;
        std::function<std::optional<int>()> delayMs;
    };
    void sendToLcd(const QString &sendText, const Pacing &pacing);
    // The question first; the wait text and delay are read only when it is answered.
    void pasteAndSend(const std::function<QString()> &waitText,
                      const std::function<QString()> &delayText);
    void openTransmitFile();

signals:
    void sendToLcdRequested();
    void pasteAndSendRequested();

private:
    void characterTyped(const QString &character);
    void sendToLcdEnded(const piclink::SendReport &report);
    void pasteAndSendEnded(const piclink::SendReport &report);
    // Says why the transmitter refused a send, as a failure of the send.
    void refused(const common::Status &why);
    void message(const QString &text, const QString &detail = {});
    void updateControls();

    Host &m_host;
    CommonDialog &m_commdlg;
    piclink::SerialPort &m_port;
    piclink::Transmitter &m_transmitter;
    bool m_sendAllowed = false;
    QString m_whyNotAllowed;
    QString m_picRefusal;
    // The busy pointer of a Send to LCD, until its completion (or the window) ends it.
    std::optional<BusyPointer> m_busyPointer;

    TypingBox *m_transmitWindow = nullptr;
    QPushButton *m_send = nullptr, *m_pasteAndSend = nullptr;
    QAction *m_handshake = nullptr;
};
