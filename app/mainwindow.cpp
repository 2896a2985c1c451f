#include "app/mainwindow.h"

#include "app/aboutwindow.h"
#include "app/appinfo.h"
#include "app/fonttable/fonttablewindow.h"
#include "app/guidewindow.h"
#include "app/helptext.h"
#include "app/helpwindow.h"
#include "app/host/host.h"
#include "app/panels/bytematrixpanel.h"
#include "app/panels/canvaspanel.h"
#include "app/panels/formatfields.h"
#include "app/panels/outputpanel.h"
#include "app/panels/picsettingspanel.h"
#include "app/panels/portpanel.h"
#include "app/panels/sendprogress.h"
#include "app/panels/transmitpanel.h"
#include "app/preview/previewmodel.h"
#include "app/preview/previewwindow.h"
#include "app/programstart.h"
#include "app/widgets/listkeys.h"
#include "app/widgets/namedcontrols.h"
#include "link/picprotocol.h"
#include "link/transmitdelay.h"
#include "link/transmitter.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

MainWindow::MainWindow(Host &host, QWidget *parent)
    : QMainWindow(parent), m_host(host), m_commdlg(host)
{
    setWindowTitle(QStringLiteral("%1 Dodazud ODO DuzuZoz       Beta Ver %2")
                       .arg(QLatin1String(kAppTitle), QLatin1String(kVersionText)));
    m_port = new PortPanel(host, this);
    m_canvas = new CanvasPanel(host, m_commdlg);
    m_matrix = new ByteMatrixPanel;
    m_format = new FormatFields;
    m_output = new OutputPanel(host, m_commdlg, this);
    m_pic = new PicSettingsPanel(host);
    m_eeprom = new EepromPanel(host, m_port->port(), m_port->transmitter(), this);
    m_transmit = new TransmitPanel(host, m_commdlg, m_port->port(), m_port->transmitter(), this);
    m_progress = new SendProgress(m_port->transmitter());
    buildLayout();
    buildMenus();
    buildStatusBar();
    connectWorkFlow();
    keepListKeys(this);
    restoreSettings();
    // What the first shown frame does not need comes right after it.
    onFirstPaint(this, [this] { m_output->useSourceFont(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    auto action = [this](const char *name, const char *caption) {
        auto *a = new QAction(QString::fromLatin1(caption), this);
        a->setObjectName(QLatin1String(name));
        menuBar()->addAction(a);
        return a;
    };
    connect(action("mnuExit", "E&xit"), &QAction::triggered, this, &MainWindow::exitClicked);
    connect(action("mnuOpen", "&Open"), &QAction::triggered, m_transmit,
            &TransmitPanel::openTransmitFile);
    connect(action("mnuAbout", "&About"), &QAction::triggered, this, &MainWindow::aboutClicked);
    connect(action("mnuHelp", "&Help"), &QAction::triggered, this, &MainWindow::helpClicked);
    // The menus of the canvas stand after the four commands.
    auto *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addActions(m_canvas->editActions());
    edit->addSeparator();
    edit->addActions(m_canvas->moveActions());
    auto *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    const QList<QAction *> viewActions = m_canvas->viewActions();
    view->addAction(viewActions.first()); // Pixel Grid
    view->addSeparator();
    view->addActions(viewActions.mid(1));
    // Then the program's own tools and the guide.
    auto *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    m_startWithLast = tools->addAction(QStringLiteral("Start With My Last Settings"));
    m_startWithLast->setObjectName(QStringLiteral("mnuRemember"));
    m_startWithLast->setCheckable(true);
    tools->addAction(m_transmit->handshakeAction());
    QAction *fontTable = tools->addAction(QStringLiteral("Font Table..."));
    fontTable->setObjectName(QStringLiteral("mnuFontTable"));
    fontTable->setStatusTip(QStringLiteral(
        "Turn the glyphs of a font into a table of bytes for the firmware, in either byte matrix"));
    connect(fontTable, &QAction::triggered, this, &MainWindow::fontTableClicked);
    m_startWithLast->setStatusTip(QStringLiteral(
        "The next start comes back with this run's LCD size, byte matrix, output format, PIC "
        "settings and port"));
    auto *guide = menuBar()->addMenu(QStringLiteral("&Guide"));
    guide->setObjectName(QStringLiteral("mnuGuide"));
    QAction *start = guide->addAction(QStringLiteral("Getting Started"));
    start->setObjectName(QStringLiteral("mnuStart"));
    connect(start, &QAction::triggered, this, &MainWindow::guideClicked);
}

void MainWindow::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    const QList<QWidget *> widgets = m_canvas->statusWidgets();
    statusBar()->addWidget(widgets.first()); // the pointer's pixel, at the left
    // Where Convert took its bytes from: the canvas, or the rows of the file loaded last.
    m_convertSource = named(new QLabel(this), "statusSource");
    m_convertSource->setAccessibleDescription(QStringLiteral("Source of the bytes"));
    statusBar()->addWidget(m_convertSource, 1);
    for (QWidget *w : widgets.mid(1))
        statusBar()->addPermanentWidget(w);
}

// The work flow between the panels: each rule names what happens and who follows.
void MainWindow::connectWorkFlow()
{
    // A bitmap load shows its rows in the output window.
    connect(m_canvas, &CanvasPanel::loadTextChanged, this, [this](const QString &text) {
        m_bytesFromFile = true;
        m_bytesOneIsBlack = m_canvas->rowsInverted();
        m_output->showLoadText(text);
    });
    // The file a picture comes from or goes to names the C array, and the LCD size
    // stands in the lines of the presets.
    connect(m_canvas, &CanvasPanel::pictureNamed, m_format, &FormatFields::setPictureName);
    connect(m_canvas, &CanvasPanel::lcdSizeChanged, m_format, &FormatFields::setLcdSize);
    // XBM and the Arduino array take one byte layout each.
    connect(m_format, &FormatFields::layoutChosen, this, [this](bool horizontal, bool swapBits) {
        m_matrix->chooseHorizontal(horizontal);
        m_matrix->setSwapBits(swapBits);
    });
    // The PIC takes its seven sizes in its own bit order only: Reformat For Output, Send
    // to LCD and the EEPROM Display say why they are greyed for any other.
    connect(m_canvas, &CanvasPanel::lcdSizeChanged, this, &MainWindow::updatePicRefusal);
    connect(m_matrix, &ByteMatrixPanel::matrixModeChanged, this, &MainWindow::updatePicRefusal);
    // The canvas "Clear" frees the EEPROM "Load" box again and leaves load mode.
    connect(m_canvas, &CanvasPanel::cleared, m_eeprom, &EepromPanel::releaseLoadBox);
    // "Convert": the header, then the bytes; it fixes the EEPROM load mode.
    connect(m_canvas, &CanvasPanel::convertRequested, this, &MainWindow::convert);
    connect(m_canvas, &CanvasPanel::quickHelpRequested, this,
            [this] { m_host.message(this, quickHelpText()); });
    // The preset chosen proposes its file type to the output Save.
    connect(m_format, &FormatFields::changed, this,
            [this] { m_output->proposeSaveFilterFor(m_format->preset()); });
    // "Reformat For Output" cuts the text by the PIC buffer behind the wait text, unless
    // the format fields put texts around the bytes or break lines; it allows "Send to LCD".
    connect(m_output, &OutputPanel::reformatRequested, this, [this] {
        if (m_output->reformat({m_pic->picBuffer(), m_pic->waitChar(), m_format->hasByteTexts(),
                                m_format->perLine() > 0}))
            m_transmit->setSendAllowed(true);
    });
    // "Send to LCD" sends the prepared text, the transmit delay read at every pause.
    connect(m_transmit, &TransmitPanel::sendToLcdRequested, this, [this] {
        m_transmit->sendToLcd(m_output->sendText(),
                              {m_pic->waitChar(), [pic = m_pic] {
                                   return piclink::delayRoundedDown(pic->transmitDelayText());
                               }});
    });
    connect(m_transmit, &TransmitPanel::pasteAndSendRequested, this, [this] {
        m_transmit->pasteAndSend([this] { return m_pic->trimmedWaitText(); },
                                 [this] { return m_pic->transmitDelayText(); });
    });
    // The EEPROM modes name the send button and its frame, set the transmit delay, and
    // the display mode forbids "Send to LCD".
    connect(m_eeprom, &EepromPanel::modeChanged, this, &MainWindow::eepromModeChanged);
    connect(m_eeprom, &EepromPanel::displayRequested, this, [this] {
        m_eeprom->sendDisplayCommand(m_matrix->horizontal(), m_canvas->lcdWidth(),
                                     m_canvas->lcdHeight());
    });
    connect(m_eeprom, &EepromPanel::commandShown, m_transmit, &TransmitPanel::showText);
    connect(m_eeprom, &EepromPanel::displayFinished, this,
            [this] { m_transmit->setSendAllowed(true); });
    // The port's state reaches the transmit window and "Paste and Send ".
    connect(m_port, &PortPanel::opened, m_transmit, &TransmitPanel::portOpened);
    connect(m_port, &PortPanel::closed, m_transmit, &TransmitPanel::portClosed);
    // The output window's text feeds the preview: each change of it is decoded again,
    // and so is each change of the canvas it is compared with and of the byte matrix
    // and the format texts it is read by.
    connect(m_output, &OutputPanel::previewRequested, this, &MainWindow::previewClicked);
    connect(m_output, &OutputPanel::textChanged, this, &MainWindow::refreshPreview);
    connect(m_canvas, &CanvasPanel::pictureChanged, this, &MainWindow::refreshPreview);
    connect(m_canvas, &CanvasPanel::drawnSinceLoadChanged, this, &MainWindow::refreshPreview);
    connect(m_matrix, &ByteMatrixPanel::matrixModeChanged, this, &MainWindow::refreshPreview);
    connect(m_format, &FormatFields::changed, this, &MainWindow::refreshPreview);
    connect(m_pic, &PicSettingsPanel::waitCharChanged, this, &MainWindow::refreshPreview);
    // While a send holds the line, nothing that could change it takes input.
    connect(&m_port->transmitter(), &piclink::Transmitter::busyChanged, this,
            &MainWindow::setLineBusy);
}

// Brings the send controls in line with a new EEPROM mode. Going from Display to Load, for
// example, sets the "Load Eeprom" caption and frame title, puts in the default delay for loading
// and allows sending again.
void MainWindow::eepromModeChanged(EepromPanel::Mode from, EepromPanel::Mode to)
{
    using Mode = EepromPanel::Mode;
    const bool load = to == Mode::Load;
    m_transmit->setSendCaption(load ? QStringLiteral("Load Eeprom")
                                    : QStringLiteral("Send to LCD"));
    setGroupTitle(m_sendFrame, load ? QStringLiteral("Directly load  I2C Eeprom")
                                    : QStringLiteral("Directly load LCD"));
    // Each change of mode writes the default for the new mode, so a delay typed before is
    // replaced.
    m_pic->setTransmitDelayText(piclink::defaultTransmitDelayText(load));
    // Entering Display forbids sending and gives the reason; leaving it lifts that ban. A change
    // between other modes leaves the permission alone, since it may depend on a reformat.
    if (to == Mode::Display)
        m_transmit->setSendAllowed(false, QStringLiteral("The EEPROM Display mode is chosen: "
                                                         "press Display, or untick it first."));
    else if (from == Mode::Display)
        m_transmit->setSendAllowed(true);
}

// The end of a send enables each listed widget, whatever its state was before. The list therefore
// suits widgets whose enabled state nothing else sets.
void MainWindow::setLineBusy(bool busy)
{
    for (QWidget *w : std::as_const(m_lockedWhileSending))
        w->setEnabled(!busy);
    m_port->showLineBusy(busy);
}

common::Status MainWindow::getparam()
{
    piclink::HeaderInput in;
    in.eepromLoad = m_eeprom->eepromLoad();
    in.horizontal = m_matrix->horizontal();
    in.sizeIndex = m_canvas->sizeIndex();
    in.picBuffer = m_pic->picBuffer();
    in.picDelay = m_pic->picDelay();
    in.startAddress = m_eeprom->startAddress();
    const piclink::HeaderResult r = piclink::buildParamHead(in);
    // The output panel gets the header even when the status is an error. The transmit window shows
    // it only on success.
    m_output->setParamHead(r.paramHead);
    if (!r.status.ok())
        return r.status;
    m_transmit->showText(r.paramHead);
    return common::Status::success();
}

void MainWindow::updatePicRefusal()
{
    QString why;
    if (m_canvas->sizeIndex() < 0)
        why = QStringLiteral("The PIC takes the seven LCD sizes only: choose one of them instead "
                             "of Other.");
    else if (m_matrix->swapBits())
        why = QStringLiteral("The PIC takes the bytes in their own bit order: untick Swap bits "
                             "in each byte.");
    m_output->setPicRefusal(why);
    m_transmit->setPicRefusal(why);
    m_eeprom->setPicRefusal(why);
}

void MainWindow::convert()
{
    m_output->startConversion();
    m_convertSource->clear();
    // Any other size is source text only: no parameter header for the PIC.
    if (m_canvas->sizeIndex() < 0) {
        m_output->setParamHead(QString());
    } else if (const common::Status s = getparam(); !s.ok()) {
        m_output->conversionFailed(s.error());
        return;
    }
    m_eeprom->lockLoadBox();
    const bool horizontal = m_matrix->horizontal();
    const CanvasPanel::HorizontalRows rows =
        horizontal ? m_canvas->horizontalRows() : CanvasPanel::HorizontalRows{};
    m_bytesFromFile = horizontal && rows.fromFile;
    m_bytesOneIsBlack = rows.oneIsBlack;
    m_convertSource->setText(!horizontal     ? QStringLiteral("Vertical bytes from the canvas")
                             : rows.fromFile ? QStringLiteral("Horizontal bytes from the file "
                                                              "loaded last")
                                             : QStringLiteral("Horizontal bytes from the canvas"));
    m_output->convert({m_canvas->lcdCanvas().image(), rows.table, m_canvas->lcdWidth(),
                       m_canvas->lcdHeight(), horizontal, m_matrix->swapBits()},
                      m_format->sourceForm());
}

// Returns a copy gathered from five panels; changing it does not reach them. A field added to
// Workspace has to be filled here as well, or it keeps its initial value.
Workspace MainWindow::workspace() const
{
    Workspace ws;
    ws.penDown = m_canvas->penDown();
    ws.byteMatrix = m_output->byteMatrix();
    ws.outText = m_output->outText();
    ws.outBackup = m_output->outBackup();
    ws.matrixMode = m_matrix->matrixMode();
    ws.baseHeight = m_canvas->baseHeight();
    ws.baseWidth = m_canvas->baseWidth();
    ws.lcdWidth = m_canvas->lcdWidth();
    ws.lcdHeight = m_canvas->lcdHeight();
    ws.picBuffer = m_pic->picBuffer();
    ws.picDelay = m_pic->picDelay();
    ws.waitChar = m_pic->waitChar();
    ws.sendText = m_output->sendText();
    ws.eepromLoad = m_eeprom->eepromLoad();
    ws.paramHead = m_output->paramHead();
    ws.sizeIndex = m_canvas->sizeIndex();
    ws.pixelRows = m_canvas->pixelRows();
    ws.bmpHeader = m_canvas->bmpHeader();
    return ws;
}

const canvas::LcdCanvas &MainWindow::lcdCanvas() const
{
    return m_canvas->lcdCanvas();
}

piclink::SerialPort &MainWindow::serialPort()
{
    return m_port->port();
}

int MainWindow::boxHeight() const
{
    return m_canvas->boxHeight();
}

int MainWindow::boxWidth() const
{
    return m_canvas->boxWidth();
}

piclink::Transmitter &MainWindow::transmitter()
{
    return m_port->transmitter();
}

bool MainWindow::isSending() const
{
    // Asks the transmitter itself, so there is no second flag that could fall out of step.
    return m_port->transmitter().isBusy();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels a running send and goes no further. Without a send it takes the usual way
    // through QMainWindow, like other keys.
    if (event->key() == Qt::Key_Escape && isSending()) {
        m_port->transmitter().cancel();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

namespace {
template <typename W> void bringForward(W *window)
{
    // show() alone does not lift a window that is already open behind another one; raise() and
    // activateWindow() bring it to the top and ask for the focus.
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

void MainWindow::aboutClicked()
{
    // Built at the first use and kept for later ones. The QPointer turns null if the window is
    // deleted, and the next click then builds a new one. The other tool windows follow the same
    // pattern.
    if (!m_about)
        m_about = new AboutWindow(m_host, this);
    bringForward(m_about.data());
}

void MainWindow::helpClicked()
{
    if (!m_help)
        m_help = new HelpWindow(this);
    bringForward(m_help.data());
}

void MainWindow::guideClicked()
{
    if (!m_guide) {
        const QList<QAction *> edit = m_canvas->editActions();
        const QList<QAction *> view = m_canvas->viewActions(); // grid, in, out, fit
        m_guide = new GuideWindow(m_host.settings().fileName(),
                                  {edit[0], edit[1], view[1], view[2], view[3],
                                   m_canvas->toolActions(), m_canvas->moveActions()},
                                  this);
    }
    bringForward(m_guide.data());
}

void MainWindow::fontTableClicked()
{
    if (!m_fontTable)
        m_fontTable = new FontTableWindow(m_host, this);
    // The byte matrix starts as this window's choice each time the table is opened.
    if (!m_fontTable->isVisible())
        m_fontTable->useMatrix(m_matrix->horizontal());
    bringForward(m_fontTable.data());
}

void MainWindow::previewClicked()
{
    // The preview gets a function instead of data, so it can fetch the current input whenever it
    // needs to.
    if (!m_preview)
        m_preview = new PreviewWindow(
            m_host, [this] { return previewInput(); }, this);
    bringForward(m_preview.data());
}

void MainWindow::refreshPreview()
{
    // Changes made before the preview was first opened need no action, because the window asks for
    // its input itself.
    if (m_preview)
        m_preview->refresh();
}

PreviewInput MainWindow::previewInput() const
{
    PreviewInput in;
    in.text = m_output->windowText();
    in.width = m_canvas->lcdWidth();
    in.height = m_canvas->lcdHeight();
    in.bytesHorizontal = m_output->bytesHorizontal();
    in.bytesSwapped = m_output->bytesSwapped();
    in.formatted = !m_output->showsLoadText();
    in.oneIsBlack = m_bytesOneIsBlack;
    in.bytesFromFile = m_bytesFromFile;
    in.form = m_format->sourceForm();
    in.waitText = m_pic->waitChar();
    in.windowHorizontal = m_matrix->horizontal();
    in.canvas = m_canvas->lcdCanvas().image();
    in.drawnSinceLoad = m_canvas->drawnSinceLoad();
    return in;
}
