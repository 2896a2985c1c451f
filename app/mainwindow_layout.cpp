// Construction of the main window: its controls with their captions, names and
// start-up contents, the menus, and the start-up sequence.
#include "mainwindow.h"

#include "appicon.h"
#include "appinfo.h"
#include "canvasview.h"
#include "sizetable.h"
#include "textbox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so a new expression can be wrapped in place. Without an
// accessible name the widget keeps what Qt derives for it.
template <typename W> W *named(W *widget, const char *name, const QString &accessible = {})
{
    widget->setObjectName(QLatin1String(name));
    if (!accessible.isEmpty())
        widget->setAccessibleName(accessible);
    return widget;
}

QPushButton *button(const char *name, const char *caption)
{
    // The accessible name is the caption without outer blanks: "Paste and Send " is announced as
    // "Paste and Send".
    auto *b = named(new QPushButton(QString::fromLatin1(caption)), name,
                    QString::fromLatin1(caption).trimmed());
    // In a dialog, Qt makes buttons auto-default and lets Enter press the focused one. Setting
    // this here keeps the behaviour the same under any parent.
    b->setAutoDefault(false);
    return b;
}

QLabel *label(const char *name, const char *caption)
{
    return named(new QLabel(QString::fromLatin1(caption)), name);
}

QLineEdit *lineEdit(const char *name, const char *text, const char *accessible)
{
    return named(new QLineEdit(QString::fromLatin1(text)), name, QString::fromLatin1(accessible));
}

// A list box of fixed height for `rows` items, as wide as `widest` and a scroll bar.
QListWidget *listBox(const char *name, const QStringList &items, const char *accessible, int rows,
                     const QString &widest)
{
    // The height is fixed from the row height. With rows of 18 pixels, a frame of 1 and four rows
    // it comes to 18 * 4 + 2 * 1 + 2 = 76; longer lists scroll.
    auto *list = named(new QListWidget, name, QString::fromLatin1(accessible));
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // An empty list has no row to measure and gives -1. List1 is built empty and filled in
    // startUp, so it takes the 18 pixels. For the same reason the widest text is passed in and not
    // looked up.
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 18;
    list->setFixedHeight(rowHeight * rows + 2 * list->frameWidth() + 2);
    // As wide as the longest item and the scroll bar, not the toolkit's generous default.
    list->setFixedWidth(list->fontMetrics().horizontalAdvance(widest) + 2 * list->frameWidth() +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    return list;
}

// A caption label and the control it names, side by side.
QHBoxLayout *labelled(QLabel *caption, QWidget *control)
{
    // The widgets may come without a parent: Qt gives them one when this row becomes part of a
    // layout set on a widget. The stretch of 1 hands the spare width to the control, not to the
    // caption.
    auto *row = new QHBoxLayout;
    caption->setBuddy(control);
    row->addWidget(caption);
    row->addWidget(control, 1);
    return row;
}

} // namespace

// Creates the controls, lays them out and connects them last. Start values set before the
// connections, such as ticks and field texts, therefore call no handler, while the selections made
// later in startUp do. startUp needs the widgets made here and must run afterwards.
void MainWindow::buildControls()
{
    setWindowTitle(QStringLiteral("Tavrel 2 Dodazud ODO DuzuZoz       Beta Ver 0.9.6"));
    setWindowIcon(appIcon());
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("Main"));
    // The main window takes ownership of the central widget. The layout set on it near the end
    // adopts the groups built in between.
    setCentralWidget(central);

    // --- Graphic frame: the canvas and its tools ---
    Frame6 = named(new QGroupBox(QStringLiteral("Graphic")), "Frame6");
    Picture1 = named(new CanvasView(m_canvas), "Picture1", QStringLiteral("LCD Canvas"));
    // setFixedSize also resizes the widget at once, which lets startUp read its width and height
    // before the window is shown.
    Picture1->setFixedSize(kBaseBoxWidth, kBaseBoxHeight);
    // The box sits in a thin frame, top left of a holder as large as the largest box.
    auto *pictureFrame = named(new QFrame, "PictureFrame");
    pictureFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    pictureFrame->setLineWidth(1);
    auto *frameLayout = new QVBoxLayout(pictureFrame);
    // One pixel inside the frame's one-pixel line. Together they add two pixels on each side,
    // which is the 4 in the minimum size of the holder below.
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(Picture1);
    auto *pictureHolder = new QWidget;
    auto *pictureLayout = new QVBoxLayout(pictureHolder);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    // Without the alignment the layout would stretch the frame over the whole holder, and its line
    // would no longer sit close around the box.
    pictureLayout->addWidget(pictureFrame, 0, Qt::AlignLeft | Qt::AlignTop);
    pictureLayout->addStretch(1);
    // Reserves room for a box up to 1.0667 times the base width and twice the base height, so the
    // controls around it need not move when the size changes. A base width of 300, for example,
    // would give 320 + 4 = 324.
    pictureHolder->setMinimumSize(qRound(kBaseBoxWidth * 1.0667) + 4, kBaseBoxHeight * 2 + 4);

    auto *sizes = new QGridLayout;
    sizes->addWidget(label("Label10", "LCD Size"), 0, 0, 1, 2);
    int gridRow = 1;
    // The loop runs in screen order, but the index identifies the size. It goes into the object
    // name, the place in optgrf and the call of selectSize, while gridRow alone decides the
    // position in the column.
    for (int index : canvas::kScreenOrder) {
        const canvas::LcdSize &size = canvas::kSizes[std::size_t(index)];
        const QByteArray name = "optgrf_" + QByteArray::number(index);
        auto *option = named(new QRadioButton, name.constData(), QString::fromLatin1(size.label));
        auto *caption = label(size.labelName, size.label);
        caption->setBuddy(option);
        optgrf[std::size_t(index)] = option;
        sizes->addWidget(caption, gridRow, 0);
        sizes->addWidget(option, gridRow, 1);
        ++gridRow;
        // clicked, unlike toggled, is sent for the user's action and not for setChecked. The index
        // is captured by value because the loop variable is gone when the button is pressed.
        connect(option, &QRadioButton::clicked, this, [this, index] { selectSize(index); });
    }
    // Size 0 is ticked here without running selectSize; startUp stores the matching index and the
    // LCD size itself.
    optgrf[0]->setChecked(true);
    // The empty row after the last size takes the spare height and keeps the sizes together at the
    // top.
    sizes->setRowStretch(gridRow, 1);

    Command10 = button("Command10", "Load");
    Command8 = button("Command8", "Save");
    Command9 = button("Command9", "Convert");
    Command7 = button("Command7", "Draw");
    Command6 = button("Command6", "Erase");
    Command5 = button("Command5", "Clear");
    cmdtext = button("cmdtext", "Place Text");
    cmdfont = button("cmdfont", "Font");
    qkhlp = button("qkhlp", "QuickHelp");
    pictxt = lineEdit("pictxt", "", "Text to Place");
    Combo1 = named(new QComboBox, "Combo1", QStringLiteral("Drawing Pen Size"));
    Combo1->addItems({"x1", "x2", "x3", "x4", "x5", "x10"});
    // Filling an empty combo box makes its first item current by itself. Going back to -1 turns
    // the later setCurrentIndex(0) of startUp into a real change, which then reaches
    // penSizeChosen.
    Combo1->setCurrentIndex(-1); // no item until start-up selects one
    chkinvert = named(new QCheckBox(QStringLiteral("Load inverted")), "chkinvert",
                      QStringLiteral("Load inverted"));
    chkinvert->setChecked(true);
    lblxy = label("lblxy", "X,Y Position");
    // A minimum width keeps the neighbouring controls from shifting as the position text grows or
    // shrinks.
    lblxy->setMinimumWidth(110);
    lblxy->hide();

    auto *fileTools = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Command10), static_cast<QWidget *>(Command8),
                       static_cast<QWidget *>(Command9), static_cast<QWidget *>(Command7),
                       static_cast<QWidget *>(Command6), static_cast<QWidget *>(Command5),
                       static_cast<QWidget *>(qkhlp)})
        fileTools->addWidget(w);
    fileTools->addStretch(1);
    auto *penLabel = label("Label4", "Drawing Pen Size");
    penLabel->setBuddy(Combo1);
    auto *textTools = new QHBoxLayout;
    textTools->addWidget(cmdtext);
    textTools->addWidget(pictxt, 1);
    textTools->addWidget(cmdfont);
    textTools->addSpacing(12);
    textTools->addWidget(penLabel);
    textTools->addWidget(Combo1);
    textTools->addSpacing(12);
    textTools->addWidget(chkinvert);
    textTools->addWidget(lblxy);

    auto *graphic = new QGridLayout(Frame6);
    // The canvas column takes the spare width and the sizes keep theirs. Both rows of tools below
    // run across the two columns.
    graphic->addWidget(pictureHolder, 0, 0);
    graphic->addLayout(sizes, 0, 1);
    graphic->addLayout(fileTools, 1, 0, 1, 2);
    graphic->addLayout(textTools, 2, 0, 1, 2);
    graphic->setColumnStretch(0, 1);

    // --- port controls ---
    auto *portGroup = named(new QWidget, "Frame3");
    // Qt lets radio buttons of one parent exclude each other. The port buttons sit in their own
    // widget, so a choice here leaves the LCD sizes and the byte matrix alone.
    Option1[0] =
        named(new QRadioButton(QStringLiteral("Com1")), "Option1_0", QStringLiteral("Com1"));
    Option1[1] =
        named(new QRadioButton(QStringLiteral("Com2")), "Option1_1", QStringLiteral("Com2"));
    Option1[0]->setChecked(true);
    cmdDevices = button("cmdDevices", "Devices...");
    // Empty for now, since startUp adds the items. The longest of them is given as the width to
    // allow for.
    List1 = listBox("List1", {}, "Port Settings", 5, QStringLiteral("19200,n,8,1"));
    cmdcomm = button("cmdcomm", "Open");
    Label2 = label("Label2", "Setting");
    comm = label("comm", "OFF");
    comm->setAlignment(Qt::AlignCenter);
    // A QLabel does not paint its own background by default. Without this the colours set by
    // setCommLook for ON, Busy and OFF would not show.
    comm->setAutoFillBackground(true);
    comm->setMinimumWidth(60);
    lblxmit = label("lblxmit", "Transmit Window Active");
    // Tied to the port: openPort shows the label and showClosedState hides it.
    lblxmit->hide();
    auto *portLayout = new QGridLayout(portGroup);
    portLayout->setContentsMargins(0, 0, 0, 0);
    portLayout->addWidget(Option1[0], 0, 0);
    portLayout->addWidget(Option1[1], 1, 0);
    portLayout->addWidget(cmdDevices, 2, 0);
    // The list spans four rows beside three rows of controls, so the fourth takes up height that
    // the list needs beyond them.
    portLayout->addWidget(List1, 0, 1, 4, 1);
    portLayout->addWidget(cmdcomm, 0, 2);
    portLayout->addWidget(Label2, 1, 2);
    portLayout->addWidget(comm, 2, 2);

    // --- I/O settings: output format, EEPROM, PIC parameters, byte matrix ---
    auto *frame2 = named(new QWidget, "Frame2");
    frame2->setAccessibleName(QStringLiteral("I/O Settings"));
    Frame4 = named(new QGroupBox(QStringLiteral("Output Format")), "Frame4");
    txthead = lineEdit("txthead", "", "Header");
    txtfrmt = lineEdit("txtfrmt", "", "Format");
    txtfoot = lineEdit("txtfoot", "", "Footer");
    txtDelim = lineEdit("txtDelim", "", "Delimiter");
    // The same "]" is stored by startUp. The field is filled before its textChanged signal is
    // connected, so waitCharChanged does not pass this value on.
    Text4 = lineEdit("Text4", "]", "Wait Chr");
    eepdisp = button("eepdisp", "Display");
    eepdisp->setAccessibleName(QStringLiteral("Display"));
    eepdisp->setEnabled(false);
    Frame10 = named(new QGroupBox(QStringLiteral("I2C Eeprom")), "Frame10");
    // The box has no caption of its own: a separate label beside it shows the text. The accessible
    // name makes up for that, and the same holds for Check2.
    Check1 = named(new QCheckBox, "Check1", QStringLiteral("Load"));
    Check2 = named(new QCheckBox, "Check2", QStringLiteral("Display"));
    eeprom = lineEdit("eeprom", "0000", "Start Addr");
    // Limits the input to four characters but does not check them. getparam passes the text on as
    // it stands, and buildParamHead reports an error if it finds one.
    eeprom->setMaxLength(4);
    auto *eepromLayout = new QGridLayout(Frame10);
    eepromLayout->addLayout(labelled(label("Label13", "Load"), Check1), 0, 0);
    eepromLayout->addLayout(labelled(label("Label22", "Display"), Check2), 0, 1);
    eepromLayout->addLayout(labelled(label("Label12", "Start Addr"), eeprom), 1, 0, 1, 2);
    auto *formatLayout = new QGridLayout(Frame4);
    formatLayout->addLayout(labelled(label("Label3", "Header"), txthead), 0, 0);
    formatLayout->addLayout(labelled(label("lblfrmt", "Format"), txtfrmt), 0, 1);
    formatLayout->addLayout(labelled(label("Label5", "Footer"), txtfoot), 1, 0);
    formatLayout->addLayout(labelled(label("Label6", "Delimiter"), txtDelim), 1, 1);
    auto *waitColumn = new QVBoxLayout;
    auto *waitLabel = label("Label9", "Wait Chr");
    waitLabel->setBuddy(Text4);
    waitColumn->addWidget(waitLabel);
    waitColumn->addWidget(Text4);
    auto *eepColumn = new QVBoxLayout;
    auto *eepLabel = label("Label21", "EEprom");
    eepLabel->setBuddy(eepdisp);
    eepColumn->addWidget(eepLabel);
    eepColumn->addWidget(eepdisp);
    formatLayout->addLayout(waitColumn, 2, 0);
    formatLayout->addLayout(eepColumn, 2, 1);
    formatLayout->addWidget(Frame10, 3, 0, 1, 2);

    Frame5 = named(new QGroupBox(QStringLiteral("I/O")), "Frame5");
    // bufferChosen uses the row as an index into its own table, while applyClicked reads the text
    // of the item. A change here must be made in that table as well, in the same order.
    List2 = listBox("List2", {"2", "4", "8", "16", "32", "64", "128"}, "PIC Buffer", 4,
                    QStringLiteral("128"));
    // The same bond exists between these items and the table in delayChosen.
    List3 = listBox("List3", {"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100"},
                    "PIC Delay(ms)", 4, QStringLiteral("100"));
    // This is the pause on the sending side, separate from the PIC delay above that goes into the
    // header. It stays text until a send turns it into a number.
    xmitdelay = lineEdit("xmitdelay", "20", "Xmit Delay(ms)");
    cmdApply = button("cmdApply", "Apply");
    auto *ioLayout = new QGridLayout(Frame5);
    auto *bufferLabel = label("Label7", "PIC Buffer");
    bufferLabel->setBuddy(List2);
    auto *delayLabel = label("Label8", "PIC Delay(ms)");
    delayLabel->setBuddy(List3);
    auto *xmitLabel = label("Label11", "Xmit Delay(ms)");
    xmitLabel->setBuddy(xmitdelay);
    ioLayout->addWidget(bufferLabel, 0, 0);
    ioLayout->addWidget(delayLabel, 0, 1);
    ioLayout->addWidget(List2, 1, 0);
    ioLayout->addWidget(List3, 1, 1);
    ioLayout->addWidget(xmitLabel, 2, 0);
    ioLayout->addWidget(xmitdelay, 2, 1);
    ioLayout->addWidget(cmdApply, 3, 0, 1, 2);

    Frame1 = named(new QGroupBox(QStringLiteral("Byte Matrix")), "Frame1");
    Option2[0] = named(new QRadioButton(QStringLiteral("Vertical KS0108")), "Option2_0",
                       QStringLiteral("Vertical KS0108"));
    Option2[1] = named(new QRadioButton(QStringLiteral("Horizontal")), "Option2_1",
                       QStringLiteral("Horizontal"));
    // Agrees with the matrixMode of 1 in startUp and with the LCD frame being shown, which
    // getparam takes to mean horizontal.
    Option2[1]->setChecked(true);
    LCD = named(new QFrame, "LCD");
    // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
    QSizePolicy keepSpace = LCD->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true); // the frame keeps its size while "Vertical" hides it
    LCD->setSizePolicy(keepSpace);
    auto *lcdLayout = new QVBoxLayout(LCD);
    // The left margin indents the controller names below the "Horizontal" button they belong to.
    lcdLayout->setContentsMargins(16, 0, 0, 0);
    lcdLayout->addWidget(label("Label1", "T6963C and SED1330"));
    auto *matrixLayout = new QVBoxLayout(Frame1);
    matrixLayout->addWidget(Option2[0]);
    matrixLayout->addWidget(Option2[1]);
    matrixLayout->addWidget(LCD);
    matrixLayout->addStretch(1);

    auto *settingsLayout = new QGridLayout(frame2);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->addWidget(Frame4, 0, 0, 1, 2);
    settingsLayout->addWidget(Frame5, 1, 0);
    settingsLayout->addWidget(Frame1, 1, 1);

    // --- text windows and the send buttons ---
    Text3 = named(new TextBox, "Text3", QStringLiteral("Text Output Window"));
    Text2 = named(new TextBox, "Text2", QStringLiteral("Transmit Window"));
    Text1 = named(new TextBox, "Text1", QStringLiteral("Receive Window"));
    for (TextBox *box : {Text3, Text2, Text1}) {
        // With the bar always present the text width stays the same, so lines do not wrap anew
        // once the text outgrows the window.
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setMinimumHeight(70);
    }
    // Differs from the waiting text, so appendReceived would keep it; openPort replaces it before
    // input is read.
    Text1->setText(QStringLiteral("Serial Input from PIC\r\n"));

    Frame8 = named(new QGroupBox(QStringLiteral("Text Output Window")), "Frame8");
    Command11 = button("Command11", "Copy");
    Command12 = button("Command12", "Save");
    Command13 = button("Command13", "Clear");
    Command14 = button("Command14", "Restore");
    Command12->setEnabled(false);
    auto *outputButtons = new QHBoxLayout(Frame8);
    for (QPushButton *b : {Command11, Command12, Command13, Command14})
        outputButtons->addWidget(b);
    Frame7 = named(new QGroupBox(QStringLiteral("Directly load LCD")), "Frame7");
    Command15 = button("Command15", "Reformat For Output");
    Command16 = button("Command16", "Send to LCD");
    Command15->setEnabled(false);
    // Sending needs prepared text, so the button starts disabled. sendToLcdClicked also disables
    // it while it runs and enables it again at its end.
    Command16->setEnabled(false);
    auto *sendButtons = new QHBoxLayout(Frame7);
    sendButtons->addWidget(Command15);
    sendButtons->addWidget(Command16);
    Command4 = button("Command4", "Paste and Send ");
    // Follows the port: openPort enables the button after success, and showClosedState disables
    // it.
    Command4->setEnabled(false);

    // runPacedSend hands this panel and the three controls in it to the send session. Outside a
    // send it stays hidden, and a hidden widget takes no room in the layout.
    sendPanel = named(new QWidget, "sendPanel");
    sendProgress = named(new QProgressBar, "sendProgress", QStringLiteral("Send progress"));
    lblSendTime = label("lblSendTime", "");
    cmdCancelSend = button("cmdCancelSend", "Cancel");
    auto *sendPanelLayout = new QHBoxLayout(sendPanel);
    sendPanelLayout->setContentsMargins(0, 0, 0, 0);
    sendPanelLayout->addWidget(sendProgress, 1);
    sendPanelLayout->addWidget(lblSendTime);
    sendPanelLayout->addWidget(cmdCancelSend);
    sendPanel->hide();

    auto *foot = named(new QWidget, "Foot");
    auto *footLayout = new QHBoxLayout(foot);
    footLayout->setContentsMargins(0, 0, 0, 0);
    footLayout->addWidget(Frame8);
    footLayout->addWidget(Frame7);
    footLayout->addWidget(Command4);
    footLayout->addStretch(1);

    auto *outputColumn = new QVBoxLayout;
    outputColumn->addWidget(label("lblOutput", "Output Window"));
    outputColumn->addWidget(Text3, 1);
    auto *transmitColumn = new QVBoxLayout;
    auto *transmitHeading = new QHBoxLayout;
    transmitHeading->addWidget(label("lblTransmit", "Transmit Window"));
    transmitHeading->addWidget(lblxmit);
    transmitHeading->addStretch(1);
    transmitColumn->addLayout(transmitHeading);
    transmitColumn->addWidget(Text2, 1);
    auto *receiveColumn = new QVBoxLayout;
    receiveColumn->addWidget(label("lblReceive", "Receive Window"));
    receiveColumn->addWidget(Text1, 1);
    auto *texts = new QHBoxLayout;
    // The stretches 2, 1 and 1 give the output window half of the width: of 800 pixels to share,
    // 400 go to it and 200 to each of the others.
    texts->addLayout(outputColumn, 2);
    texts->addLayout(transmitColumn, 1);
    texts->addLayout(receiveColumn, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(portGroup);
    right->addWidget(frame2);
    // Keeps the port and settings groups at the top when the graphic frame beside them is taller.
    right->addStretch(1);

    auto *top = new QHBoxLayout;
    top->addWidget(Frame6, 1);
    top->addLayout(right);

    // Only the row of text windows has a stretch, so a taller window gives its extra height to
    // them, while the graphic frame and the settings keep their own.
    auto *page = new QVBoxLayout(central);
    page->addLayout(top);
    page->addLayout(texts, 1);
    page->addWidget(sendPanel);
    page->addWidget(foot);

    // Created but not started. openPort starts it and closePort stops it, so poll does not run
    // before a port has been opened.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kPollInterval);

    // Events and their handlers.
    connect(Picture1, &CanvasView::pressed, this, &MainWindow::canvasPressed);
    connect(Picture1, &CanvasView::moved, this, &MainWindow::canvasMoved);
    connect(Picture1, &CanvasView::released, this, [this] { canvasReleased(); });
    // qOverload picks the signal that carries the index, which is needed with Qt versions where
    // the same name also exists with the item's text.
    connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &MainWindow::penSizeChosen);
    connect(Command7, &QPushButton::clicked, this, &MainWindow::drawClicked);
    connect(Command6, &QPushButton::clicked, this, &MainWindow::eraseClicked);
    connect(Command5, &QPushButton::clicked, this, &MainWindow::clearCanvasClicked);
    connect(cmdtext, &QPushButton::clicked, this, &MainWindow::placeTextClicked);
    connect(cmdfont, &QPushButton::clicked, this, &MainWindow::fontClicked);
    connect(Command10, &QPushButton::clicked, this, &MainWindow::loadClicked);
    connect(Command8, &QPushButton::clicked, this, &MainWindow::fsave);
    connect(Command9, &QPushButton::clicked, this, &MainWindow::convertClicked);
    // With toggled, one change would call the handler twice, for the button that goes off and for
    // the one that comes on. clicked calls it once.
    for (QRadioButton *option : Option2)
        connect(option, &QRadioButton::clicked, this, &MainWindow::matrixOptionClicked);
    connect(Command15, &QPushButton::clicked, this, &MainWindow::reformatClicked);
    connect(Command11, &QPushButton::clicked, this, &MainWindow::copyOutputClicked);
    connect(Command12, &QPushButton::clicked, this, &MainWindow::saveOutputClicked);
    connect(Command13, &QPushButton::clicked, this, &MainWindow::clearOutputClicked);
    connect(Command14, &QPushButton::clicked, this, &MainWindow::restoreOutputClicked);
    connect(cmdcomm, &QPushButton::clicked, this, &MainWindow::portButtonClicked);
    connect(cmdDevices, &QPushButton::clicked, this, &MainWindow::devicesClicked);
    // Unlike clicked, this signal is also sent when code changes the row. The setCurrentRow(0) of
    // startUp thus passes the first settings to the port.
    connect(List1, &QListWidget::currentRowChanged, this, &MainWindow::portSettingsChosen);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::poll);
    // Also sent when the program sets the text, which is why receiveWindowChanged guards itself
    // with m_limitingReceive.
    connect(Text1, &QPlainTextEdit::textChanged, this, &MainWindow::receiveWindowChanged);
    connect(cmdApply, &QPushButton::clicked, this, &MainWindow::applyClicked);
    connect(List2, &QListWidget::currentRowChanged, this, &MainWindow::bufferChosen);
    connect(List3, &QListWidget::currentRowChanged, this, &MainWindow::delayChosen);
    connect(Text4, &QLineEdit::textChanged, this, &MainWindow::waitCharChanged);
    connect(Command16, &QPushButton::clicked, this, &MainWindow::sendToLcdClicked);
    connect(Command4, &QPushButton::clicked, this, &MainWindow::pasteAndSendClicked);
    // Makes Qt offer the events of the transmit window to this object first, so a key can be
    // handled for the line before the text box acts on it.
    Text2->installEventFilter(this);
    connect(Check1, &QCheckBox::clicked, this, &MainWindow::loadModeClicked);
    connect(Check2, &QCheckBox::clicked, this, &MainWindow::displayModeClicked);
    connect(eepdisp, &QPushButton::clicked, this, &MainWindow::eepromDisplayClicked);
    connect(qkhlp, &QPushButton::clicked, this, &MainWindow::quickHelpClicked);
}

void MainWindow::buildMenus()
{
    // The helper adds the action directly to the menu bar, so each entry acts at a click and opens
    // no menu. The bar shows them in the order of the calls.
    auto action = [this](const char *name, const char *caption) {
        auto *a = new QAction(QString::fromLatin1(caption), this);
        a->setObjectName(QLatin1String(name));
        menuBar()->addAction(a);
        return a;
    };
    mnuExit = action("mnuExit", "E&xit");
    mnuOpen = action("mnuOpen", "&Open");
    mnuAbout = action("mnuAbout", "&About");
    mnuHelp = action("mnuHelp", "&Help");
    connect(mnuExit, &QAction::triggered, this, &MainWindow::exitClicked);
    connect(mnuOpen, &QAction::triggered, this, &MainWindow::openTransmitFileClicked);
    connect(mnuAbout, &QAction::triggered, this, &MainWindow::aboutClicked);
    connect(mnuHelp, &QAction::triggered, this, &MainWindow::helpClicked);
}

// Gives the controls and the workspace their first values. The selections come first because their
// handlers already write to the workspace and the port; the assignments after them then settle the
// state, whatever the handlers did.
void MainWindow::startUp()
{
    List1->addItems({"19200,n,8,1", "9600,n,8,1", "4800,n,8,1", "2400,n,8,1", "1200,n,8,1"});
    Label2->setText(QStringLiteral("19200,n,8,1"));
    m_ws.penDown = false;
    // A change from -1 to 0, so penSizeChosen runs and the pen size comes from the same path as a
    // choice by the user.
    Combo1->setCurrentIndex(0);
    // Runs portSettingsChosen, which sets "19200,n,8,1" on the port without opening it and writes
    // the port's own answer to Label2.
    List1->setCurrentRow(0);
    // Counted from zero, row 4 is "32" and row 1 of List3 is "10". They have to match the
    // picBuffer and picDelay assigned below, or the lists would show other values than the header
    // uses.
    List2->setCurrentRow(4);
    List3->setCurrentRow(1);
    // The size of the canvas box as built is the base size and, at the start, the present box size
    // too. A qint16 holds up to 32767, far more than a box on the screen needs.
    m_ws.baseHeight = qint16(qRound(double(Picture1->height())));
    m_ws.baseWidth = qint16(qRound(double(Picture1->width())));
    m_boxHeight = m_ws.baseHeight;
    m_boxWidth = m_ws.baseWidth;
    // Set directly, because ticking optgrf[0] in code sends no clicked signal and selectSize has
    // not run.
    m_ws.lcdWidth = 240;
    m_ws.lcdHeight = 64;
    m_ws.picBuffer = 32;
    m_ws.picDelay = 10;
    m_ws.waitChar = QStringLiteral("]");
    // Output, backup and text to send start empty together, so nothing can be restored or sent
    // before something was produced.
    m_ws.outText.clear();
    m_ws.outBackup.clear();
    m_ws.sendText.clear();
    m_ws.eepromLoad = false;
    m_ws.sizeIndex = 0;
    // 1 stands for horizontal, the same value getparam stores for that direction.
    m_ws.matrixMode = 1;
}
