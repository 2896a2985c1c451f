// Handlers of the serial link: port control and receive window, PIC parameters and
// header, the paced senders, typed characters and the transmit-window file.
#include "mainwindow.h"

#include "byteconvert.h"
#include "devicesdialog.h"
#include "fieldreader.h"
#include "pacedsender.h"
#include "picprotocol.h"
#include "receivetext.h"
#include "sendsession.h"
#include "textbox.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
// The first three colours fill the comm caption through setCommLook. The last two tint the receive
// and transmit windows while the port is open, until showClosedState turns both white again.
const QColor kClosedColor(192, 0, 0);
const QColor kOpenColor(0, 192, 0);
const QColor kBusyColor(255, 128, 0);
const QColor kReceiveOpenColor(255, 255, 192);
const QColor kTransmitOpenColor(192, 255, 192);
// This text doubles as a marker. openPort writes it to the receive window, appendReceived drops it
// when the first input comes, and closePort replaces it if nothing came. All three compare with
// this constant, so the wording may change here but must not be repeated as a literal.
const QString kWaiting = QStringLiteral("Waiting.....");
const QString kCheckSettings = QStringLiteral("Error - Check Settings!");
const QString kOpenPortFirst = QStringLiteral("Please, open Comm Port first.");
// 16,777,216 bytes. The type is qint64 because QFile::size() returns one, so the comparison needs
// no narrowing.
constexpr qint64 kMaxTransmitFile = 16 * 1024 * 1024;
} // namespace

// --- port control ---

void MainWindow::setCommLook(const QString &caption, const QColor &background)
{
    comm->setText(caption);
    QPalette p = comm->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, Qt::white);
    comm->setPalette(p);
}

void MainWindow::showOpenLook()
{
    setCommLook(QStringLiteral("ON"), kOpenColor);
}
void MainWindow::showBusyLook()
{
    setCommLook(QStringLiteral("Busy"), kBusyColor);
}

void MainWindow::portButtonClicked()
{
    if (MSComm1->isOpen())
        closePort();
    else
        openPort();
}

// Applies the selected settings first and opens the port only if they were accepted, so either
// error ends in the same message. The timer and the open look follow after success.
void MainWindow::openPort()
{
    Text1->setText(kWaiting);
    const int number = Option1[0]->isChecked() ? 1 : 2;
    piclink::Status status;
    // With no row selected the port keeps the settings it has, and the still empty status lets the
    // opening go on.
    if (QListWidgetItem *item = List1->currentItem())
        status = MSComm1->setSettings(item->text());
    if (status.isEmpty()) {
        MSComm1->setPort(number);
        status = MSComm1->open();
    }
    if (!status.isEmpty()) {
        message(QStringLiteral("Error opening Comm:%1").arg(number));
        Command4->setEnabled(false);
        return;
    }
    // A new opening arms the one-time fault message of poll() again.
    m_portFaultReported = false;
    Timer1->start();
    Command4->setEnabled(true);
    Text1->setBackground(kReceiveOpenColor);
    Text2->setBackground(kTransmitOpenColor);
    lblxmit->show();
    m_host.beep();
    showOpenLook();
    cmdcomm->setText(QStringLiteral("Close"));
}

// All changes to the controls depend on the close: if it reports an error, the method returns
// before any of them.
void MainWindow::closePort()
{
    if (!MSComm1->close().isEmpty()) {
        message(QStringLiteral("Error opening Comm:%1").arg(MSComm1->getPort()));
        return;
    }
    Timer1->stop();
    // Replaces the untouched waiting text alone; text that was received stays readable after the
    // port has closed.
    if (Text1->text() == kWaiting)
        Text1->setText(QStringLiteral("Serial Input from PIC"));
    showClosedState();
    Text2->setText(QString());
    m_host.beep();
}

void MainWindow::showClosedState()
{
    lblxmit->hide();
    Text1->setBackground(Qt::white);
    Text2->setBackground(Qt::white);
    Command4->setEnabled(false);
    setCommLook(QStringLiteral("OFF"), kClosedColor);
    cmdcomm->setText(QStringLiteral("Open"));
}

void MainWindow::portSettingsChosen(int row)
{
    // QListWidget reports row -1 when no item is current. item(-1) is then null, and the settings
    // stay as they are.
    QListWidgetItem *item = List1->item(row);
    if (!item)
        return;
    if (const piclink::Status s = MSComm1->setSettings(item->text()); !s.isEmpty())
        message(s);
    // Read back from the port, not from the item, so after a refused setting the label still tells
    // what the port reports.
    Label2->setText(MSComm1->getSettings());
}

// Driven by Timer1, which openPort starts. sendToLcdClicked stops that timer for its send but
// pasteAndSendClicked does not, so the session check is what keeps ticks off the line during a
// paste.
void MainWindow::poll()
{
    if (m_session) // a send holds the line; what arrives waits for the next tick after it
        return;
    QString received;
    if (const piclink::Status fault = MSComm1->readInput(received); !fault.isEmpty()) {
        if (!MSComm1->isOpen())
            return;
        // The device has gone (an adapter unplugged): say so once and close as Close does.
        Timer1->stop();
        // The flag is set before the message is shown, so a further fault met meanwhile would stay
        // silent until openPort clears it.
        if (!m_portFaultReported) {
            m_portFaultReported = true;
            message(QStringLiteral("The serial port stopped working: ") + fault);
        }
        closePort();
        return;
    }
    if (received.isEmpty())
        return;
    appendReceived(piclink::receivedForWindow(received));
}

void MainWindow::appendReceived(const QString &text)
{
    const QString current = Text1->text();
    // Old and new text are joined before the cut, so the limit holds for the whole window. The
    // waiting text counts as empty here, and the first input stands alone.
    Text1->setText(piclink::keepNewest((current == kWaiting ? QString() : current) + text));
    Text1->moveCursor(QTextCursor::End); // the newest text in view
}

void MainWindow::receiveWindowChanged()
{
    // The setText below emits textChanged and so enters this handler again at once. The flag ends
    // that inner call.
    if (m_limitingReceive)
        return;
    const QString text = Text1->text();
    if (text.size() <= piclink::kReceiveWindowLimit)
        return;
    m_limitingReceive = true;
    Text1->setText(piclink::keepNewest(text));
    Text1->moveCursor(QTextCursor::End);
    m_limitingReceive = false;
}

void MainWindow::devicesClicked()
{
    DevicesDialog dialog(m_host.availablePorts(), m_host.portMap(), this);
    // The map changes only when the dialog is accepted; a cancelled dialog leaves both devices as
    // they were. A port that is already open is not reopened here.
    if (dialog.exec() == QDialog::Accepted) {
        m_host.portMap().setDevice(1, dialog.device(1));
        m_host.portMap().setDevice(2, dialog.device(2));
        updatePortToolTips();
    }
}

void MainWindow::updatePortToolTips()
{
    // Port numbers count from 1 and the buttons from 0, so Com2 is Option1[1].
    for (int n = 1; n <= 2; ++n) {
        const QString device = m_host.portMap().device(n);
        Option1[std::size_t(n - 1)]->setToolTip(
            device.isEmpty() ? QStringLiteral("No device is assigned to Com%1").arg(n)
                             : QStringLiteral("Com%1 is %2").arg(n).arg(device));
    }
}

// --- PIC parameters and header ---

void MainWindow::bufferChosen(int row)
{
    // These must follow the rows of List2, since the row is the index: row 4 gives 32. Row -1,
    // sent when nothing is selected, changes nothing.
    static const qint16 sizes[] = {2, 4, 8, 16, 32, 64, 128};
    if (row >= 0 && row < int(std::size(sizes)))
        m_ws.picBuffer = sizes[row];
}

void MainWindow::delayChosen(int row)
{
    // Same rule as for the buffer sizes, here with the rows of List3: row 1 gives 10.
    static const qint16 delays[] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 100};
    if (row >= 0 && row < int(std::size(delays)))
        m_ws.picDelay = delays[row];
}

void MainWindow::waitCharChanged(const QString &text)
{
    m_ws.waitChar = text;
}

// Takes the values from the controls again, by the text of the items and not by their rows, and
// reports what is now in force. The transmit delay is only shown, because the senders read its
// field themselves.
void MainWindow::applyClicked()
{
    m_ws.waitChar = Text4->text();
    if (QListWidgetItem *item = List2->currentItem())
        m_ws.picBuffer = qint16(item->text().toInt());
    if (QListWidgetItem *item = List3->currentItem())
        m_ws.picDelay = qint16(item->text().toInt());
    const QStringList lines = {QStringLiteral("Settings Now"),
                               QStringLiteral("Buffer:%1").arg(m_ws.picBuffer),
                               QStringLiteral("Delay:%1").arg(m_ws.picDelay),
                               QStringLiteral("Wait Char(s): ") + m_ws.waitChar,
                               QStringLiteral("Xmit Delay:") + xmitdelay->text()};
    message(lines.join(QStringLiteral("\n\r")));
}

QString MainWindow::getparam()
{
    piclink::HeaderInput in;
    in.eepromLoad = m_ws.eepromLoad;
    // The LCD frame serves as the state of the byte matrix: hidden means vertical. isHidden() is
    // used because isVisible() would also be false while the whole window is not on the screen.
    in.horizontal = !LCD->isHidden();
    in.sizeIndex = m_ws.sizeIndex;
    in.picBuffer = m_ws.picBuffer;
    in.picDelay = m_ws.picDelay;
    in.startAddress = eeprom->text();
    const piclink::HeaderResult r = piclink::buildParamHead(in);
    // The header is stored even when an error came with it; the transmit window gets it only on
    // success.
    m_ws.paramHead = r.paramHead;
    if (!m_ws.eepromLoad)
        m_ws.matrixMode = in.horizontal ? 1 : 0;
    if (!r.error.isEmpty())
        return r.error;
    Text2->setText(m_ws.paramHead);
    return {};
}

// --- paced senders ---

piclink::SendReport MainWindow::runPacedSend(const QString &text, const QString &wait,
                                             std::function<std::optional<int>()> delay)
{
    // The session lives in this stack frame. m_session points to it just while sendPaced runs,
    // which tells poll and transmitKeyPressed that the line is taken, and must be null again
    // before the session ends with this method.
    SendSession session(m_host, {sendPanel, sendProgress, lblSendTime, cmdCancelSend},
                        std::move(delay));
    m_session = &session;
    const piclink::SendReport report = piclink::sendPaced(*MSComm1, text, wait, session);
    m_session = nullptr;
    return report;
}

void MainWindow::sendToLcdClicked()
{
    if (!MSComm1->isOpen()) {
        message(kOpenPortFirst);
        return;
    }
    // Disabled before the send begins, so a click handled while it runs cannot start a second one.
    Command16->setEnabled(false);
    Timer1->stop();
    showBusyLook();
    setBusyPointer(true);

    piclink::SendReport report;
    if (m_ws.sendText.size() > piclink::kMaxSendLength) {
        // A report made by hand, with nothing written, leads an overlong text through the same
        // failure path as a failed send.
        report = {piclink::SendEnd::Failed, 0, QStringLiteral("the text is too long")};
    } else {
        // The delay goes in as a function that reads the field at each call, so an edit made
        // during the send takes effect.
        report = runPacedSend(m_ws.sendText, m_ws.waitChar,
                              [this] { return piclink::delayRoundedDown(xmitdelay->text()); });
        if (report.end == piclink::SendEnd::Completed) {
            // One blank follows a completed send. If writing or draining it fails, the report
            // turns to Failed but keeps the count of what was written.
            piclink::Status s = MSComm1->write(QStringLiteral(" "));
            if (s.isEmpty())
                s = MSComm1->drain();
            if (!s.isEmpty())
                report = {piclink::SendEnd::Failed, report.written, s};
        }
    }
    if (report.end == piclink::SendEnd::Failed)
        message(kCheckSettings);
    setBusyPointer(false);
    showOpenLook();
    if (MSComm1->isOpen())
        Timer1->start();
    m_host.beep();
    Command16->setEnabled(true);
}

void MainWindow::pasteAndSendClicked()
{
    if (!m_host.confirm(this, QStringLiteral("Are you sure?\n\rAnything in the clipboard will be "
                                             "sent immediately"))) {
        m_host.beep();
        return;
    }
    // Read once, before anything is sent, and then fixed for the whole paste, unlike in
    // sendToLcdClicked.
    const std::optional<int> delay = piclink::delayRoundedHalfEven(xmitdelay->text());
    auto fail = [this] {
        message(kCheckSettings);
        m_host.beep();
        if (MSComm1->isOpen())
            showOpenLook();
    };
    if (!delay) {
        fail();
        return;
    }
    const QString wait = convert::trimBlanks(Text4->text());
    if (!MSComm1->isOpen())
        return;
    // The window shows the lower-cased clipboard whole; the length check and the send use the
    // trimmed copy.
    const QString pasted = m_host.clipboardText().toLower();
    Text2->setText(pasted);
    const QString text = convert::trimBlanks(pasted);
    if (text.size() > piclink::kMaxSendLength) {
        fail();
        return;
    }
    showBusyLook();
    const piclink::SendReport report = runPacedSend(text, wait, [delay] { return delay; });
    if (report.end == piclink::SendEnd::Failed) {
        fail();
        return;
    }
    if (report.end == piclink::SendEnd::Cancelled)
        m_host.beep();
    showOpenLook();
}

bool MainWindow::transmitKeyPressed(QKeyEvent *event)
{
    if (m_session || !MSComm1->isOpen())
        return false;
    // Both Enter keys go out as one carriage return and Backspace as code 8. Keys without text,
    // such as Shift, send nothing.
    QString character;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        character = QStringLiteral("\r");
    else if (event->key() == Qt::Key_Backspace)
        character = QString(QChar(8));
    else
        character = event->text();
    if (!character.isEmpty() && MSComm1->write(character).isEmpty())
        MSComm1->drain();
    return false; // the key then acts in the window as usual
}

void MainWindow::openTransmitFileClicked()
{
    const QString path = m_commdlg.showOpen(this);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message(QStringLiteral("File Open Error - ") + file.errorString());
        return;
    }
    // Checked before readAll, so an oversized file is never brought into memory.
    if (file.size() > kMaxTransmitFile) {
        message(QStringLiteral("File Open Error - the file is too large for the transmit window"));
        return;
    }
    const QByteArray content = file.readAll();
    // readAll has no error result of its own: a failed read just gives fewer bytes, so the file's
    // error state must be asked.
    if (file.error() != QFileDevice::NoError) {
        message(QStringLiteral("File Open Error - ") + file.errorString());
        return;
    }
    Text2->setText(Text2->text() + piclink::readFields(content).join(QString()));
}
