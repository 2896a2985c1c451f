#include "app/host/desktophost.h"

#include "app/appinfo.h"
#include "app/host/commdlg.h"
#include "app/settings/settingsfile.h"
#include "common/filenames.h"
#include "link/qtserialport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QUrl>

#include <utility>

// The user's settings file where the toolkit keeps it (an INI file here), opened with its
// unsafe values dropped.
DesktopHost::DesktopHost() : m_settings(stored::openSettingsFile(QSettings().fileName()))
{
    m_lister = QThread::create([this] { m_listed = piclink::systemPorts(); });
    QObject::connect(m_lister, &QThread::finished, qApp, [this] { takePortList(); });
}

void DesktopHost::startListingPorts()
{
    // A QThread started again after it has finished would run once more, so the flag lets only the
    // first call through.
    if (m_listing)
        return;
    m_listing = true;
    m_lister->start();
}

DesktopHost::~DesktopHost()
{
    // The worker writes to a member of this object, so it must be done before the members go. For
    // a thread that was never started the wait returns at once.
    m_lister->wait();
    delete m_lister;
}

void DesktopHost::takePortList()
{
    // After an early portMap() the finished signal still arrives; it finds the work done and stops
    // here.
    if (m_havePorts)
        return;
    startListingPorts();
    m_lister->wait();
    // Flag and map are set before the callbacks run, so a callback may use portMap() or
    // whenPortsListed() itself without waiting. The exchange empties the list first, so each
    // callback runs once.
    m_havePorts = true;
    m_portMap = piclink::PortMap::fromSystem(m_listed);
    for (const std::function<void()> &callback : std::exchange(m_waiting, {}))
        callback();
}

piclink::PortMap &DesktopHost::portMap()
{
    takePortList(); // an Open before the list came waits for it
    return m_portMap;
}

void DesktopHost::whenPortsListed(std::function<void()> callback)
{
    // When the list is there the callback runs inside this call, so the caller must be ready for
    // it before calling.
    if (m_havePorts)
        callback();
    else
        m_waiting.push_back(std::move(callback));
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget *parent, const QString &text,
                                            const QString &detail)
{
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Information, QString::fromLatin1(kAppTitle), text, QMessageBox::Ok, parent);
    if (!detail.isEmpty())
        box->setInformativeText(detail);
    // The label is found by the name the toolkit gives it inside the box; if that name is missing,
    // the box keeps its usual wrapping.
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        // The box wraps lines beyond about 500 pixels; the label as wide as its longest
        // line keeps them whole, up to most of the screen.
        static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n\\r|\\n|\\r"));
        int widest = 0;
        // CR LF is matched before the single characters, so that it counts as one break.
        for (const QString &line : text.split(lineBreak))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        // Three quarters of the usable screen width: 1440 pixels of 1920.
        const int most = screen ? screen->availableGeometry().width() * 3 / 4 : 1000;
        label->setMinimumWidth(std::min(widest + 4, most));
    }
    return box;
}

void DesktopHost::message(QWidget *parent, const QString &text, const QString &detail)
{
    // A file name's bytes that are not UTF-8 shown as \xE9, as the command line shows them.
    const auto readable = [](const QString &t) {
        return QString::fromUtf8(common::messageBytes(t));
    };
    makeMessageBox(parent, readable(text), readable(detail))->exec();
}

bool DesktopHost::confirm(QWidget *parent, const QString &text)
{
    // Cancel, the escape key and closing the box all give false.
    return QMessageBox::question(parent, QString::fromLatin1(kAppTitle), text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

SaveChoice DesktopHost::askToSave(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kAppTitle), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

void DesktopHost::beep()
{
    QApplication::beep();
}

namespace {
// With initDir ".\" and a kept folder "/home/pics", the name "*.bmp" opens that folder, and
// "logo.bmp" opens it with the name filled in. A real initDir takes precedence over the kept
// folder.
QString startDir(const FileDialogSettings &s)
{
    const bool currentDir = s.initDir.isEmpty() || s.initDir == QLatin1String(".\\");
    const QString current = s.folder.isEmpty() ? QDir::currentPath() : s.folder;
    const QString dir = currentDir ? current : s.initDir;
    const QString name = s.fileName.contains(u'*') ? QString() : s.fileName;
    return name.isEmpty() ? dir : QDir(dir).filePath(name);
}

// The toolkit's text of filter number index, the one a dialog shows first.
QString filterEntry(const QString &filter, int index)
{
    return toolkitFilter(filter).split(QStringLiteral(";;")).value(index);
}

int filterIndexOf(const QString &filter, const QString &selected)
{
    // The same conversion that filled the dialog is repeated, so the selected text can be compared
    // as it is. No match, as with an empty selection, counts as the first filter.
    const QStringList entries = toolkitFilter(filter).split(QStringLiteral(";;"));
    const int i = int(entries.indexOf(selected));
    return i < 0 ? 0 : i;
}
} // namespace

FileChoice DesktopHost::openFile(QWidget *parent, const FileDialogSettings &settings)
{
    QFileDialog dialog(parent, settings.title, startDir(settings), toolkitFilter(settings.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectNameFilter(filterEntry(settings.filter, settings.filterIndex));
    // A name typed without an extension is looked for with the default one.
    dialog.setDefaultSuffix(defaultSuffix(settings.defaultExt));
    // The chosen file as a URL: a desktop's own dialog gives the bytes of a name that is
    // not UTF-8 in it, which its path as text would have lost.
    dialog.setSupportedSchemes({QStringLiteral("file")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return {};
    return {common::localFileOf(dialog.selectedUrls().constFirst()),
            filterIndexOf(settings.filter, dialog.selectedNameFilter())};
}

FileChoice DesktopHost::saveFile(QWidget *parent, const FileDialogSettings &settings)
{
    QString selected = filterEntry(settings.filter, settings.filterIndex);
    // As getSaveFileName() does, but the name taken from the URL by its bytes.
    const QUrl chosen = QFileDialog::getSaveFileUrl(
        parent, settings.title, QUrl::fromLocalFile(startDir(settings)),
        toolkitFilter(settings.filter), &selected, {}, {QStringLiteral("file")});
    return {common::localFileOf(chosen), filterIndexOf(settings.filter, selected)};
}

std::optional<QFont> DesktopHost::chooseFont(QWidget *parent, const QFont &current)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, current, parent);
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

std::unique_ptr<piclink::SerialPort> DesktopHost::createSerialPort()
{
    // The port gets a function instead of a device name, so the map is read when the device is
    // asked for. The function uses this host, which must therefore outlive the port's use of it.
    return std::make_unique<piclink::QtSerialPort>([this](int n) { return portMap().device(n); });
}

QSettings &DesktopHost::settings()
{
    return *m_settings;
}

QList<piclink::PortInfo> DesktopHost::availablePorts()
{
    // Asks the system anew on the calling thread, so devices plugged in since the first listing
    // are found.
    return piclink::systemPorts();
}

bool DesktopHost::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

void DesktopHost::quit()
{
    QApplication::quit();
}
