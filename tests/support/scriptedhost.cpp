#include "scriptedhost.h"

#include "appinfo.h"
#include "qtserialport.h"

#include <QThread>

void ScriptedHost::message(QWidget *, const QString &text)
{
    messages.append({QString::fromLatin1(kAppTitle), text, {QStringLiteral("OK")}});
}

bool ScriptedHost::confirm(QWidget *, const QString &text)
{
    messages.append(
        {QString::fromLatin1(kAppTitle), text, {QStringLiteral("OK"), QStringLiteral("Cancel")}});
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

void ScriptedHost::sleep(std::chrono::microseconds duration)
{
    slept += duration;
    QThread::usleep(ulong(duration.count()));
}

std::unique_ptr<piclink::SerialPort> ScriptedHost::createSerialPort()
{
    return std::make_unique<piclink::QtSerialPort>([this](int n) { return ports.device(n); });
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
