/*
 * Builds the About window entirely in its constructor, which creates the labels and buttons,
 * places them in a grid and connects their signals, so a caller only has to show the result. The
 * widgets start without a parent and become children of the window through the layout installed on
 * it. OK and the cancel key both end in close, which also deletes the object. The system info
 * button runs startSystemInfo, which works through the host reference, so the host must outlive
 * the window.
 */
#include "app/aboutwindow.h"

#include "app/appicon.h"
#include "app/appinfo.h"
#include "app/host/host.h"
#include "app/host/systeminfo.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace {
// The label has no owner yet: the caller must add it to a layout of the window, or it leaks. Word
// wrap lets the long texts fold to the column instead of widening the window.
QLabel *namedLabel(const char *name, const QString &text)
{
    auto *l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

QFrame *separator(const char *name)
{
    auto *line = new QFrame;
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

AboutWindow::AboutWindow(Host &host, QWidget *parent) : QWidget(parent, Qt::Window), m_host(host)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Closing deletes the window, so it must be created with new, and a pointer kept by the caller
    // is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself, hence the shortcut.
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    const QString title = QString::fromLatin1(kAppTitle);
    setWindowTitle(QStringLiteral("About ") + title);

    auto *picIcon = namedLabel("picIcon", {});
    picIcon->setPixmap(QPixmap::fromImage(appIconImage(64)));
    picIcon->setAccessibleName(QStringLiteral("Application icon"));
    auto *lblTitle = namedLabel("lblTitle", title);
    QFont big = lblTitle->font();
    // Scaled from the label's own font, so the title follows the platform's size: 10 points become
    // 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTitle->setFont(big);
    // Chained arg calls fill the lowest numbered place first, so their order matters; 0, 9 and 6
    // give "Version 0.9.6".
    auto *lblVersion = namedLabel("lblVersion", QStringLiteral("Version %1.%2.%3")
                                                    .arg(kVersionMajor)
                                                    .arg(kVersionMinor)
                                                    .arg(kVersionRevision));
    auto *lblDescription = namedLabel(
        "lblDescription",
        QStringLiteral("Turns a black-and-white picture into the bytes of a graphic LCD and "
                       "sends them to a PIC microcontroller over a serial line."));
    auto *Label1 = namedLabel("Label1", QStringLiteral("KS0108, T6963C and SED1330 displays."));
    auto *Label2 =
        namedLabel("Label2", QStringLiteral("Seven LCD sizes from 128 x 32 to 256 x 128."));
    auto *Label3 = namedLabel("Label3", QStringLiteral("Built with Qt."));
    auto *lblDisclaimer = namedLabel(
        "lblDisclaimer",
        QStringLiteral("Warning: this is beta software, provided as is, without warranty of any "
                       "kind. Check what it sends before relying on it in your own products."));
    auto *Label4 = namedLabel("Label4", QStringLiteral("Dodazud ODO DuzuZoz"));

    auto *cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto *cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."));
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));

    auto *layout = new QGridLayout(this);
    // The icon spans the rows of title, version and description; without the top alignment it
    // would be centred against them.
    layout->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(lblTitle, 0, 1);
    layout->addWidget(lblVersion, 1, 1);
    layout->addWidget(lblDescription, 2, 1);
    layout->addWidget(separator("Line1"), 3, 0, 1, 2);
    layout->addWidget(Label1, 4, 1);
    layout->addWidget(Label2, 5, 1);
    layout->addWidget(Label3, 6, 1);
    layout->addWidget(Label4, 7, 1);
    layout->addWidget(separator("Line2"), 8, 0, 1, 2);
    layout->addWidget(lblDisclaimer, 9, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    // The stretch takes the spare width and so pushes both buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    layout->addLayout(buttons, 10, 0, 1, 2);
    setMinimumWidth(460);

    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutWindow::startSystemInfo);
}

void AboutWindow::startSystemInfo()
{
    const QString tool = findSystemInfoTool();
    // The empty path is tested first, so a tool that was not found is never started; a failed
    // start ends in the same message.
    if (tool.isEmpty() || !m_host.startDetached(tool, {}))
        m_host.message(this, QStringLiteral("System Information Is Unavailable At This Time"));
}
