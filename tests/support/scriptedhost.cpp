/*
 * Plays the user and the desktop for the program under test: dialog calls take their answers from
 * queues the test fills beforehand, and an empty queue refuses or cancels. Serial ports are real
 * ones in a wrapper that notes writes and drains in a PortLog shared with the host, from which
 * pausesBefore() later works out the pauses. Settings open on first use and are dropped by
 * reopenSettings(), so the next access reads the file again.
 */
#include "scriptedhost.h"

#include "app/appinfo.h"
#include "app/settings/settingsfile.h"
#include "link/qtserialport.h"

#include <QDialog>

#include <algorithm>
#include <optional>
#include <thread>

void ScriptedHost::message(QWidget *, const QString &text, const QString &detail)
{
    messages.append({QString::fromLatin1(kAppTitle), text, {QStringLiteral("OK")}, detail});
}

bool ScriptedHost::confirm(QWidget *, const QString &text)
{
    messages.append({QString::fromLatin1(kAppTitle),
                     text,
                     {QStringLiteral("OK"), QStringLiteral("Cancel")},
                     {}});
    return confirmAnswers.isEmpty() ? false : confirmAnswers.dequeue();
}

SaveChoice ScriptedHost::askToSave(QWidget *, const QString &text)
{
    messages.append({QString::fromLatin1(kAppTitle),
                     text,
                     {QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")},
                     {}});
    return saveChoices.isEmpty() ? SaveChoice::Cancel : saveChoices.dequeue();
}

FileChoice ScriptedHost::openFile(QWidget *, const FileDialogSettings &settings)
{
    openDialogs.append(settings);
    return openAnswers.isEmpty() ? FileChoice{} : openAnswers.dequeue();
}

FileChoice ScriptedHost::saveFile(QWidget *, const FileDialogSettings &settings)
{
    saveDialogs.append(settings);
    return saveAnswers.isEmpty() ? FileChoice{} : saveAnswers.dequeue();
}

std::optional<QFont> ScriptedHost::chooseFont(QWidget *, const QFont &)
{
    return fontAnswers.isEmpty() ? std::nullopt : fontAnswers.dequeue();
}

bool ScriptedHost::runDialog(QDialog &dialog)
{
    dialogTitles.append(dialog.windowTitle());
    if (dialogScripts.isEmpty())
        return false;
    // A dialog that was accepted earlier keeps that result, so it is reset first: a script that
    // neither accepts nor rejects then counts as a cancel.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    // The script leaves the queue before it runs, so a dialog opened from inside it takes the next
    // script. No nested event loop is started here.
    dialogScripts.dequeue()(dialog);
    const bool accepted = dialog.result() == QDialog::Accepted;
    dialog.hide();
    return accepted;
}

namespace {
// The real port, with every write and every moment the line went quiet written down.
class LoggingPort : public piclink::QtSerialPort
{
public:
    LoggingPort(DeviceResolver resolver, std::shared_ptr<PortLog> log, int refusedBaud,
                int hardwareBuffer)
        : QtSerialPort(std::move(resolver)), m_log(std::move(log)), m_refusedBaud(refusedBaud),
          m_hardwareBuffer(hardwareBuffer)
    {
    }
    common::Status write(const QString &text) override
    {
        // Noted before the write is passed on, so the time is that of the handover and a write
        // that fails is in the log too.
        m_log->record({false, text, PortLog::Clock::now()});
        m_sinceDrain += text.size();
        return QtSerialPort::write(text);
    }
    Drain lineDrain() override
    {
        // At most what was written since the last drain can still be held: with a buffer of 16, 40
        // characters written leave 16 and 2 leave 2.
        const qsizetype held = std::min<qsizetype>(m_hardwareBuffer, m_sinceDrain);
        m_sinceDrain = 0;
        // An empty function from the real port means nothing is left to wait for, so the quiet
        // moment is noted at once. With a modelled buffer the real port is not asked and the wait
        // below is used.
        if (m_hardwareBuffer == 0 && !QtSerialPort::lineDrain()) {
            m_log->record({true, QString(), PortLog::Clock::now()}); // quiet now
            return {};
        }
        // The modelled line drains as a real device does (tcdrain() on a handle of its
        // own), then its buffer's time passes.
        const std::chrono::microseconds heldFor(held * 10 * 1000000 / std::max(1, baudRate()));
        // Runs later on the sender's worker, so it captures no pointer to this port, and its share
        // of the log keeps that alive. At ten bits a character, 16 held characters at 9600 baud
        // add 16666 microseconds.
        return [drain = deviceDrain(), log = m_log, heldFor] {
            const common::Status s = drain();
            std::this_thread::sleep_for(heldFor);
            log->record({true, QString(), PortLog::Clock::now()});
            return s;
        };
    }

protected:
    common::Status apply(const piclink::PortSettings &s) override
    {
        // Refused before the real port sees the settings; the default of 0 matches no usual speed.
        if (s.baudRate == m_refusedBaud)
            return common::Status::failure(
                QStringLiteral("The device does not run at %1 baud").arg(s.baudRate));
        return QtSerialPort::apply(s);
    }

private:
    std::shared_ptr<PortLog> m_log;
    int m_refusedBaud;
    int m_hardwareBuffer;
    qsizetype m_sinceDrain = 0;
};
} // namespace

// Measures from the latest drain, which later writes do not clear: a drain at 100 ms and a wait
// write at 120 ms give 20. A wait write with no drain before it gives 0. Takes no lock, so the
// sends must have ended.
std::vector<double> PortLog::pausesBefore(QChar wait) const
{
    std::vector<double> pauses;
    std::optional<Clock::time_point> lastDrain;
    for (const Event &e : events) {
        if (e.drained) {
            lastDrain = e.at;
        } else if (e.text.startsWith(wait)) {
            pauses.push_back(
                lastDrain ? std::chrono::duration<double, std::milli>(e.at - *lastDrain).count()
                          : 0.0);
        }
    }
    return pauses;
}

std::unique_ptr<piclink::SerialPort> ScriptedHost::createSerialPort()
{
    // The resolver points back to this host, which must outlive its use, and looks the device up
    // when called. The refused speed and the buffer size are copied, so they must be set before
    // the port is created.
    return std::make_unique<LoggingPort>([this](int n) { return ports.device(n); }, portLog,
                                         refusedBaud, hardwareBuffer);
}

bool ScriptedHost::startDetached(const QString &program, const QStringList &)
{
    started.append(program);
    return startSucceeds;
}

QString ScriptedHost::settingsFile()
{
    return m_settingsDir.filePath(QStringLiteral("tavrel.conf"));
}

QSettings &ScriptedHost::settings()
{
    if (!m_settings)
        m_settings = stored::openSettingsFile(settingsFile());
    return *m_settings;
}

void ScriptedHost::reopenSettings()
{
    // Written out before the object goes, so the next one finds the values in the file. References
    // obtained from settings() are invalid after the reset.
    if (m_settings)
        m_settings->sync();
    m_settings.reset();
}

QStringList ScriptedHost::messageTexts() const
{
    QStringList texts;
    for (const Message &m : messages)
        texts << m.text;
    return texts;
}
