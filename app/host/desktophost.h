#pragma once

#include "app/host/host.h"

#include <functional>
#include <memory>
#include <vector>

class QMessageBox;
class QSettings;
class QThread;

// The message box of the program: OK only, titled "Tavrel 2", the detail under the
// text, and wide enough that no line of the text is wrapped (the quick help's lines
// stand as written).
std::unique_ptr<QMessageBox> makeMessageBox(QWidget *parent, const QString &text,
                                            const QString &detail);

// The host of the running program: real dialogs, clipboard, beep and serial ports.
class DesktopHost : public Host
{
public:
    DesktopHost();
    ~DesktopHost() override;

    // Lists the system's serial ports on a worker thread, once: the program starts this
    // when its window is shown (it takes tens of milliseconds). Anything that needs the
    // ports before the list has come starts it and waits.
    void startListingPorts();

    void message(QWidget *parent, const QString &text, const QString &detail) override;
    bool confirm(QWidget *parent, const QString &text) override;
    SaveChoice askToSave(QWidget *parent, const QString &text) override;
    void beep() override;
    FileChoice openFile(QWidget *parent, const FileDialogSettings &settings) override;
    FileChoice saveFile(QWidget *parent, const FileDialogSettings &settings) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &current) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    QImage clipboardImage() override;
    bool runDialog(QDialog &dialog) override;
    std::unique_ptr<piclink::SerialPort> createSerialPort() override;
    piclink::PortMap &portMap() override;
    void whenPortsListed(std::function<void()> callback) override;
    QList<piclink::PortInfo> availablePorts() override;
    QSettings &settings() override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    void quit() override;

private:
    void takePortList();

    QThread *m_lister = nullptr;
    QList<piclink::PortInfo> m_listed; // written by the worker, read once it has finished
    bool m_listing = false;
    bool m_havePorts = false;
    std::vector<std::function<void()>> m_waiting;
    piclink::PortMap m_portMap;
    // The desktop's settings for the organisation and program names the program set.
    std::unique_ptr<QSettings> m_settings;
};
