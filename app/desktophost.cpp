/*
 * Carries out the Host calls with Qt's modal dialogs, the clipboard, QProcess and the serial port
 * layer. Both file dialogs take their opening path from startDir and turn the chosen filter back
 * into a number with filterIndexOf. The port map is filled once, on construction, and serial ports
 * look up their device in it, while availablePorts asks the system anew on each call.
 */
#include "desktophost.h"

#include "appinfo.h"
#include "commdlg.h"
#include "qtserialport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>

DesktopHost::DesktopHost() : m_portMap(piclink::PortMap::fromSystem(piclink::systemPorts())) {}

void DesktopHost::message(QWidget *parent, const QString &text, const QString &detail)
{
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kAppTitle), text, QMessageBox::Ok,
                    parent);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    box.exec();
}

// Only OK gives true: closing the box or pressing Escape counts as Cancel. OK is the default, so
// Enter accepts.
bool DesktopHost::confirm(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, QString::fromLatin1(kAppTitle), text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

void DesktopHost::beep()
{
    QApplication::beep();
}

namespace {
// An empty folder or ".\" means the current directory. A name with an asterisk is a pattern and is
// dropped, so "*.txt" opens the bare folder, while "a.bmp" in "/tmp" gives "/tmp/a.bmp".
QString startDir(const FileDialogSettings &s)
{
    const QString dir =
        s.initDir.isEmpty() || s.initDir == QLatin1String(".\\") ? QDir::currentPath() : s.initDir;
    const QString name = s.fileName.contains(u'*') ? QString() : s.fileName;
    return name.isEmpty() ? dir : QDir(dir).filePath(name);
}

// The dialog reports the filter as text, so it is looked up in the same converted list: "Basic
// (*.bas)" in "Text(*.txt);;Basic (*.bas)" gives 1. Text that is not found, such as an empty
// selection, gives 0.
int filterIndexOf(const QString &filter, const QString &selected)
{
    const QStringList entries = toolkitFilter(filter).split(QStringLiteral(";;"));
    const int i = int(entries.indexOf(selected));
    return i < 0 ? 0 : i;
}
} // namespace

FileChoice DesktopHost::openFile(QWidget *parent, const FileDialogSettings &settings)
{
    QString selected;
    const QString path = QFileDialog::getOpenFileName(parent, settings.title, startDir(settings),
                                                      toolkitFilter(settings.filter), &selected);
    return {path, filterIndexOf(settings.filter, selected)};
}

FileChoice DesktopHost::saveFile(QWidget *parent, const FileDialogSettings &settings)
{
    QString selected;
    const QString path = QFileDialog::getSaveFileName(parent, settings.title, startDir(settings),
                                                      toolkitFilter(settings.filter), &selected);
    return {path, filterIndexOf(settings.filter, selected)};
}

std::optional<QFont> DesktopHost::chooseFont(QWidget *parent, const QFont &current)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, parent);
    // On cancel getFont still returns a font, so only the flag tells a choice from a cancelled
    // dialog.
    if (!ok)
        return std::nullopt;
    return font;
}

QString DesktopHost::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void DesktopHost::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

QImage DesktopHost::clipboardImage()
{
    return QGuiApplication::clipboard()->image();
}

bool DesktopHost::runDialog(QDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

// The port keeps a function that holds this host, so the host must outlive the ports it makes. A
// number is resolved when the port asks, so later changes to the map reach it.
std::unique_ptr<piclink::SerialPort> DesktopHost::createSerialPort()
{
    return std::make_unique<piclink::QtSerialPort>([this](int n) { return m_portMap.device(n); });
}

QList<piclink::PortInfo> DesktopHost::availablePorts()
{
    return piclink::systemPorts();
}

// The program runs on independently; the result tells only whether it could be started.
bool DesktopHost::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

void DesktopHost::quit()
{
    QApplication::quit();
}
