/*
 * Declares the Host that works on the real desktop. Its methods pass their calls on to Qt or the
 * serial layer and keep nothing between calls except the port map.
 */
#pragma once

#include "host.h"

// The host of the running program: real dialogs, clipboard, beep and serial ports.
class DesktopHost : public Host
{
public:
    DesktopHost();

    void message(QWidget *parent, const QString &text, const QString &detail) override;
    bool confirm(QWidget *parent, const QString &text) override;
    void beep() override;
    FileChoice openFile(QWidget *parent, const FileDialogSettings &settings) override;
    FileChoice saveFile(QWidget *parent, const FileDialogSettings &settings) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &current) override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    QImage clipboardImage() override;
    bool runDialog(QDialog &dialog) override;
    std::unique_ptr<piclink::SerialPort> createSerialPort() override;
    // Hands out the map itself, not a copy, so a change made through it also affects ports created
    // before.
    piclink::PortMap &portMap() override { return m_portMap; }
    QList<piclink::PortInfo> availablePorts() override;
    bool startDetached(const QString &program, const QStringList &arguments) override;
    void quit() override;

private:
    // Ports from createSerialPort read this through the host's address, so it must live as long as
    // they do.
    piclink::PortMap m_portMap;
};
