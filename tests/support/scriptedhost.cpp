#include "scriptedhost.h"

#include "app/appinfo.h"
#include "link/qtserialport.h"

#include <QDialog>

#include <optional>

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
    dialog.setResult(QDialog::Rejected);
    dialog.show();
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
    LoggingPort(DeviceResolver resolver, std::shared_ptr<PortLog> log, int refusedBaud)
        : QtSerialPort(std::move(resolver)), m_log(std::move(log)), m_refusedBaud(refusedBaud)
    {
    }
    common::Status write(const QString &text) override
    {
        m_log->events.push_back({false, text, PortLog::Clock::now()});
        return QtSerialPort::write(text);
    }
    common::Status finishSending() override
    {
        const common::Status s = QtSerialPort::finishSending();
        m_log->events.push_back({true, QString(), PortLog::Clock::now()});
        return s;
    }

protected:
    common::Status apply(const piclink::PortSettings &s) override
    {
        if (s.baudRate == m_refusedBaud)
            return common::Status::failure(
                QStringLiteral("The device does not run at %1 baud").arg(s.baudRate));
        return QtSerialPort::apply(s);
    }

private:
    std::shared_ptr<PortLog> m_log;
    int m_refusedBaud;
};
} // namespace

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
    return std::make_unique<LoggingPort>([this](int n) { return ports.device(n); }, portLog,
                                         refusedBaud);
}

bool ScriptedHost::startDetached(const QString &program, const QStringList &)
{
    started.append(program);
    return startSucceeds;
}

QStringList ScriptedHost::messageTexts() const
{
    QStringList texts;
    for (const Message &m : messages)
        texts << m.text;
    return texts;
}
