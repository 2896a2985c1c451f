#pragma once

#include "app/host/host.h"

#include <QImage>
#include <QList>
#include <QQueue>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// What the program handed to its serial port and when: every write, and the moment the
// line was found empty after it (everything written was then on the line). The drains
// are noted from the sender's worker thread: read `events` once the sends have ended.
struct PortLog
{
    using Clock = std::chrono::steady_clock;
    struct Event
    {
        bool drained; // false: a write of `text`
        QString text;
        Clock::time_point at;
    };
    void record(Event e)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        events.push_back(std::move(e));
    }
    std::mutex mutex;
    std::vector<Event> events;
    // For every write that starts with the wait character: the time since the drain
    // before it, in milliseconds.
    std::vector<double> pausesBefore(QChar wait) const;
};

// A host that answers dialogs from queues and records every message box. Serial ports
// are real QSerialPorts opened on the devices the port map names (pseudo-terminals).
class ScriptedHost : public Host
{
public:
    struct Message
    {
        QString title;
        QString text;
        QStringList buttons;
        QString detail;
    };

    void message(QWidget *parent, const QString &text, const QString &detail) override;
    bool confirm(QWidget *parent, const QString &text) override;
    SaveChoice askToSave(QWidget *parent, const QString &text) override;
    void beep() override { ++beeps; }
    FileChoice openFile(QWidget *parent, const FileDialogSettings &settings) override;
    FileChoice saveFile(QWidget *parent, const FileDialogSettings &settings) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &current) override;
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString &text) override { clipboard = text; }
    QImage clipboardImage() override { return clipboardPicture; }
    // Shows the dialog, runs the next script on it and closes it; with no script left
    // the dialog is cancelled. The script sets controls and accepts or rejects.
    bool runDialog(QDialog &dialog) override;
    std::unique_ptr<piclink::SerialPort> createSerialPort() override;
    piclink::PortMap &portMap() override { return ports; }
    void whenPortsListed(std::function<void()> callback) override { callback(); }
    QList<piclink::PortInfo> availablePorts() override { return listedPorts; }
    // Settings on a file of this host's own in a temporary folder: no test reads or
    // writes the user's.
    QSettings &settings() override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    void quit() override { ++quits; }

    // Answers, taken in order; an empty queue answers "cancel".
    QQueue<FileChoice> openAnswers;
    QQueue<FileChoice> saveAnswers;
    QQueue<std::optional<QFont>> fontAnswers;
    QQueue<bool> confirmAnswers;
    QQueue<SaveChoice> saveChoices; // an empty queue answers Cancel
    QQueue<std::function<void(QDialog &)>> dialogScripts;

    // What the window did.
    QList<Message> messages;
    QList<FileDialogSettings> openDialogs;
    QList<FileDialogSettings> saveDialogs;
    QStringList dialogTitles; // of the dialogs run, in order
    QList<QString> started;
    int beeps = 0;
    int quits = 0;

    QString clipboard;
    QImage clipboardPicture;
    piclink::PortMap ports;
    QList<piclink::PortInfo> listedPorts;
    bool startSucceeds = true;
    int refusedBaud = 0; // a speed the open device refuses, as some adapters do
    // A real line's hardware buffer, which a pseudo-terminal lacks: the characters a
    // UART's FIFO (16) or an adapter still holds when the driver's queue is empty. The
    // port's drain then waits the time they take at the port's speed (at most as many as
    // were written since the last drain), as tcdrain() does on such a line.
    int hardwareBuffer = 0;
    std::shared_ptr<PortLog> portLog = std::make_shared<PortLog>();

    // Texts of the messages shown so far.
    QStringList messageTexts() const;

    // The settings file, and a restart of the program's settings: what was set is
    // written to the file and read back from it by a new settings object.
    QString settingsFile();
    void reopenSettings();

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QSettings> m_settings;
};
