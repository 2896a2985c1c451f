/*
 * Sends text to the PIC by three routes: typed characters written at once, prepared text, and the
 * clipboard. The two buttons only emit requests; sendToLcd and pasteAndSend then take the text and
 * pacing from their caller. Both start the same transmitter and hand it a callback that reports
 * the end and refreshes the buttons. Whatever changes the port's state or the right to send has to
 * end in updateControls, which alone decides what is enabled and which reason a grey button gives.
 */
#include "app/panels/transmitpanel.h"

#include "app/host/commdlg.h"
#include "app/host/host.h"
#include "app/panels/sendmessages.h"
#include "app/settings/settingskeys.h"
#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/textbox.h"
#include "app/widgets/typingbox.h"
#include "common/characters.h"
#include "common/filenames.h"
#include "convert/byteconvert.h"
#include "link/fieldreader.h"
#include "link/picpace.h"
#include "link/transmitdelay.h"
#include "link/transmitter.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {
const QColor kTransmitOpenColor(192, 255, 192);
const QString kReformatFirst = QStringLiteral("Reformat For Output first.");
// 16 MiB, compared with the file's size before the whole file is read into memory.
constexpr qint64 kMaxTransmitFile = 16 * 1024 * 1024;
} // namespace

TransmitPanel::TransmitPanel(Host &host, CommonDialog &commdlg, piclink::SerialPort &port,
                             piclink::Transmitter &transmitter, QObject *parent)
    : QObject(parent), m_host(host), m_commdlg(commdlg), m_port(port), m_transmitter(transmitter)
{
    m_transmitWindow = named(new TypingBox, "Text2", QStringLiteral("Transmit Window"));
    m_send = button("Command16", "Send to LCD");
    m_pasteAndSend = button("Command4", "Paste and Send ");
    explain(m_transmitWindow, QStringLiteral("Keys typed here go to the PIC at once while the port "
                                             "is open; Convert shows the parameter header here"));
    explain(m_send,
            QStringLiteral("Send the prepared text to the PIC, paced by the transmit delay"));
    explainDisabled(m_send, kReformatFirst);
    explain(m_pasteAndSend, QStringLiteral("Send the clipboard's text to the PIC"));
    explainDisabled(m_pasteAndSend, QStringLiteral("Open the port first."));
    m_handshake = new QAction(QStringLiteral("Handshake with the PIC"), this);
    m_handshake->setObjectName(QStringLiteral("mnuHandshake"));
    m_handshake->setCheckable(true);
    m_handshake->setStatusTip(
        QStringLiteral("Each pause of a send ends as soon as the PIC sends XON, at the latest "
                       "after the transmit delay"));
    connect(&m_transmitter, &piclink::Transmitter::busyChanged, m_handshake,
            [this](bool busy) { m_handshake->setEnabled(!busy); });
    connect(m_transmitWindow, &TypingBox::typed, this, &TransmitPanel::characterTyped);
    connect(m_send, &QPushButton::clicked, this, &TransmitPanel::sendToLcdRequested);
    connect(m_pasteAndSend, &QPushButton::clicked, this, &TransmitPanel::pasteAndSendRequested);
    connect(&m_transmitter, &piclink::Transmitter::stalled, this,
            [this] { message(lineStoppedText(m_transmitter.stallTime())); });
    updateControls();
}

void TransmitPanel::updateControls()
{
    // The port plays no part here: with it closed the button still works, and sendToLcd answers
    // with a message. Paste and Send is greyed instead.
    m_send->setEnabled(m_sendAllowed && m_picRefusal.isEmpty());
    // The PIC's refusal comes before the caller's reason, and the request to reformat is what
    // remains when neither is set.
    explainDisabled(m_send, !m_picRefusal.isEmpty()     ? m_picRefusal
                            : m_whyNotAllowed.isEmpty() ? kReformatFirst
                                                        : m_whyNotAllowed);
    m_pasteAndSend->setEnabled(m_port.isOpen());
}

void TransmitPanel::message(const QString &text, const QString &detail)
{
    m_host.message(m_transmitWindow->window(), text, detail);
}

void TransmitPanel::refused(const common::Status &why)
{
    message(kCheckSettings, why.error());
    m_host.beep();
}

void TransmitPanel::setSendAllowed(bool allowed, const QString &whyNot)
{
    m_sendAllowed = allowed;
    m_whyNotAllowed = whyNot;
    updateControls();
}

void TransmitPanel::setPicRefusal(const QString &why)
{
    m_picRefusal = why;
    updateControls();
}

void TransmitPanel::setSendCaption(const QString &caption)
{
    m_send->setText(caption);
}

void TransmitPanel::showText(const QString &text)
{
    m_transmitWindow->setText(text);
}

void TransmitPanel::portOpened()
{
    m_transmitWindow->setBackground(kTransmitOpenColor);
    updateControls();
}

void TransmitPanel::portClosed()
{
    // Closing the port drops the window's text as well as its colour, so nothing typed or loaded
    // there outlives the connection.
    m_transmitWindow->setBackground(Qt::white);
    m_transmitWindow->setText(QString());
    updateControls();
}

// During a send the character is not written, so it cannot land in the middle of the text on the
// line. The result of the write is ignored.
void TransmitPanel::characterTyped(const QString &character)
{
    // The character goes out at once, then the key acts in the window as usual.
    if (m_port.isOpen() && !m_transmitter.isBusy())
        (void)m_transmitter.writeNow(character);
}

void TransmitPanel::sendToLcd(const QString &sendText, const Pacing &pacing)
{
    if (!m_port.isOpen()) {
        message(kOpenPortFirst);
        return;
    }
    // A pace the PIC cannot keep up with is worth a word before the send, not a refusal:
    // OK sends as asked, Cancel leaves the user to change the delay first.
    if (const std::optional<int> delay = pacing.delayMs ? pacing.delayMs() : std::nullopt) {
        // No warning is given when the delay function is missing or yields no value. The
        // transmitter gets the function itself below, not the value read for this check.
        if (const std::optional<QString> warning =
                piclink::paceWarning(sendText, pacing.waitString, *delay);
            warning && !m_host.confirm(m_transmitWindow->window(), *warning))
            return;
    }
    const common::Status started =
        m_transmitter.start({sendText, pacing.waitString, QStringLiteral(" "), pacing.delayMs,
                             [this](const piclink::SendReport &report) { sendToLcdEnded(report); },
                             m_handshake->isChecked()});
    if (!started.ok()) {
        refused(started);
        return;
    }
    // Set only once the transmitter has accepted the send, because a refused one returns above and
    // nothing would then end the busy pointer. sendToLcdEnded takes it away.
    m_busyPointer.emplace(true);
}

void TransmitPanel::pasteAndSend(const std::function<QString()> &waitText,
                                 const std::function<QString()> &delayText)
{
    if (!m_host.confirm(m_transmitWindow->window(),
                        QStringLiteral("Are you sure?\n\rAnything in the clipboard will be "
                                       "sent immediately"))) {
        m_host.beep();
        return;
    }
    // A delay text that gives no value stops here, before the clipboard is read or the window
    // changed.
    const std::optional<int> delay = piclink::delayRoundedHalfEven(delayText());
    if (!delay) {
        message(kCheckSettings);
        m_host.beep();
        return;
    }
    const QString wait = waitText();
    // Checked only after the question is answered, so a port that closed in the meantime ends the
    // paste without a message.
    if (!m_port.isOpen())
        return;
    const QString pasted = convert::lowerCased(m_host.clipboardText());
    m_transmitWindow->setText(pasted);
    // The window shows the pasted text as it is after lower-casing, while the line gets it with
    // the blanks trimmed. The delay is fixed for the whole send: the function returns the value
    // captured here, however the delay text changes later.
    const common::Status started = m_transmitter.start(
        {common::trimBlanks(pasted), wait, QString(), [delay] { return delay; },
         [this](const piclink::SendReport &report) { pasteAndSendEnded(report); },
         m_handshake->isChecked()});
    if (!started.ok())
        refused(started);
}

void TransmitPanel::sendToLcdEnded(const piclink::SendReport &report)
{
    // The pointer goes back to normal before the report, which may put up a message for the user
    // to answer.
    m_busyPointer.reset();
    reportSendEnd(m_host, m_transmitWindow->window(), report, m_transmitter.stallTime());
    m_host.beep(); // Send to LCD beeps at its end, whatever the end
    // Set after a failed or cancelled send too, so that it can be tried again. A PIC refusal still
    // keeps the button grey.
    m_sendAllowed = true;
    updateControls();
}

void TransmitPanel::pasteAndSendEnded(const piclink::SendReport &report)
{
    reportSendEnd(m_host, m_transmitWindow->window(), report, m_transmitter.stallTime());
    // Unlike Send to LCD, a paste that completes stays silent, and m_sendAllowed is left as it
    // was.
    if (report.end != piclink::SendEnd::Completed)
        m_host.beep();
    updateControls();
}

void TransmitPanel::openTransmitFile()
{
    // A reference to the dialog's own settings, so what is set here is what showOpen uses.
    FileDialogSettings &s = m_commdlg.settings();
    s.title = QStringLiteral("Text File to Open");
    s.filter = QStringLiteral("Text (*.txt)|*.txt|All files (*)|*");
    s.filterIndex = 0;
    s.fileName = QStringLiteral("*.txt");
    s.defaultExt = QStringLiteral("txt");
    const QString path = m_commdlg.showOpen(m_transmitWindow->window(), keys::kTransmitFolder);
    if (path.isEmpty())
        return;
    QFile file;
    if (const common::Status opened = common::openForReading(file, path); !opened.ok()) {
        message(QStringLiteral("File Open Error - ") + opened.error());
        return;
    }
    if (file.size() > kMaxTransmitFile) {
        message(QStringLiteral("File Open Error - the file is too large for the transmit window"));
        return;
    }
    const QByteArray content = file.readAll();
    // readAll returns what it got even when reading fails, so the error state must be asked for,
    // or part of a file would be loaded as if it were the whole.
    if (file.error() != QFileDevice::NoError) {
        message(QStringLiteral("File Open Error - ") + file.errorString());
        return;
    }
    // A picture or any other binary file would go out as raw bytes: refused whole.
    if (const qsizetype at = piclink::firstNonTextByte(content); at >= 0) {
        // The position counts from 0 and the message from 1: a fault in the very first byte is
        // reported as byte 1. The cast to uchar keeps bytes from 128 up from turning negative.
        message(QStringLiteral("File Open Error - %1 is not a text file: byte %2 is %3")
                    .arg(QFileInfo(path).fileName())
                    .arg(at + 1)
                    .arg(common::quotedCharacter(QChar(uchar(content[at])))));
        return;
    }
    // The file is added behind the text already in the window, with nothing put between its
    // fields: "ab" and "cd" become "abcd".
    m_transmitWindow->setText(m_transmitWindow->text() +
                              piclink::readFields(content).join(QString()));
}
