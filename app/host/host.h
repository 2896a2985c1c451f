#pragma once

#include "link/portmap.h"
#include "link/serialport.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QSettings;
class QWidget;

// Settings of a file dialog as the program keeps them between uses.
struct FileDialogSettings
{
    QString title;
    QString filter; // pairs of description and pattern, every part separated by '|'
    QString fileName;
    QString defaultExt;
    QString initDir;
    int fontFlags = 0;
    int filterIndex = 0; // the filter the dialog shows first
    // Where the dialog opens while initDir is the current directory: the folder this
    // caller chose a file in last (empty for the current directory). Set anew by every
    // caller, so it never passes from one caller to the next.
    QString folder;
};

// What a file dialog returns: the chosen path (empty when cancelled) and the index of
// the filter the user had chosen.
struct FileChoice
{
    QString path;
    int filterIndex = 0;
};

// The answers to "Save before ...?".
enum class SaveChoice
{
    Save,
    Discard,
    Cancel,
};

// Everything the window asks of the desktop. The real host shows dialogs and talks to
// serial ports; tests answer from a script.
class Host
{
public:
    virtual ~Host() = default;

    // Message box with an OK button only, titled "Tavrel 2"; the detail, when given,
    // stands under the text (the reason a port would not open, say).
    virtual void message(QWidget *parent, const QString &text, const QString &detail = {}) = 0;
    // Message box with OK and Cancel; true for OK.
    virtual bool confirm(QWidget *parent, const QString &text) = 0;
    // Message box with Save, Discard and Cancel; Esc and closing it answer Cancel.
    virtual SaveChoice askToSave(QWidget *parent, const QString &text) = 0;
    virtual void beep() = 0;

    virtual FileChoice openFile(QWidget *parent, const FileDialogSettings &settings) = 0;
    virtual FileChoice saveFile(QWidget *parent, const FileDialogSettings &settings) = 0;
    // Face and size from the font dialog, or nothing when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &current) = 0;

    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString &text) = 0;
    // The clipboard's picture; a null image when it holds none.
    virtual QImage clipboardImage() = 0;

    // Runs a modal dialog until it is closed; true when it was accepted.
    virtual bool runDialog(QDialog &dialog) = 0;

    // The serial port, which opens the device that portMap() assigns to its number.
    virtual std::unique_ptr<piclink::SerialPort> createSerialPort() = 0;
    // Which device is "Com1" and "Com2"; waits for the system's list of ports if it has
    // not come yet.
    virtual piclink::PortMap &portMap() = 0;
    // Runs the callback once the system's ports are listed (at once if they are).
    virtual void whenPortsListed(std::function<void()> callback) = 0;
    virtual QList<piclink::PortInfo> availablePorts() = 0;

    // Where the program remembers the user between runs: the desktop's settings of this
    // user in the program; a file of their own in tests.
    virtual QSettings &settings() = 0;

    // Starts a program detached, without a shell. False when it could not start.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    virtual void quit() = 0;
};
