#include "app/panels/canvaspanel.h"

#include "app/host/commdlg.h"
#include "app/host/host.h"
#include "app/import/importroutes.h"
#include "app/panels/canvasview.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"
#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "common/filewrite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kPenWidths[] = {1, 2, 3, 4, 5, 10};
}

CanvasPanel::CanvasPanel(Host &host, CommonDialog &commdlg, QWidget *parent)
    : QGroupBox(QStringLiteral("Graphic"), parent), m_host(host), m_commdlg(commdlg),
      m_canvas(240, 64), m_pixelRows(canvas::emptyPixelRows()),
      m_bmpHeader(canvas::kBmpHeaderSize, '\0')
{
    setObjectName(QStringLiteral("Frame6"));
    setAccessibleName(title());
    buildControls();
    Combo1->setCurrentIndex(0); // runs the pen-size handler: width 1
    m_baseHeight = qint16(qRound(double(Picture1->height())));
    m_baseWidth = qint16(qRound(double(Picture1->width())));
    m_boxHeight = m_baseHeight;
    m_boxWidth = m_baseWidth;
    updateControls();
}

void CanvasPanel::buildControls()
{
    Picture1 = named(new CanvasView(m_canvas), "Picture1", QStringLiteral("LCD Canvas"));
    Picture1->setFixedSize(kBaseBoxWidth, kBaseBoxHeight);
    m_import = new ImportRoutes(
        m_host, Picture1, [this] { return QSize(m_lcdWidth, m_lcdHeight); }, this);
    // The box sits in a thin frame, top left of a holder as large as the largest box.
    auto *pictureFrame = named(new QFrame, "PictureFrame");
    pictureFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    pictureFrame->setLineWidth(1);
    auto *frameLayout = new QVBoxLayout(pictureFrame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(Picture1);
    auto *pictureHolder = new QWidget;
    auto *pictureLayout = new QVBoxLayout(pictureHolder);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(pictureFrame, 0, Qt::AlignLeft | Qt::AlignTop);
    pictureLayout->addStretch(1);
    pictureHolder->setMinimumSize(qRound(kBaseBoxWidth * 1.0667) + 4, kBaseBoxHeight * 2 + 4);

    auto *sizes = new QGridLayout;
    sizes->addWidget(label("Label10", "LCD Size"), 0, 0, 1, 2);
    int gridRow = 1;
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
    }
    optgrf[0]->setChecked(true); // no size handler runs at start-up
    for (int index = 0; index < canvas::kSizeCount; ++index)
        onUserChoice(optgrf[std::size_t(index)], [this, index] { selectSize(index); });
    sizes->setRowStretch(gridRow, 1);

    Command10 = button("Command10", "Load");
    cmdimport = button("cmdimport", "Import...");
    cmdimport->setAccessibleName(QStringLiteral("Import picture"));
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
    Combo1->setCurrentIndex(-1); // no item until start-up selects one
    chkinvert = named(new QCheckBox(QStringLiteral("Load inverted")), "chkinvert",
                      QStringLiteral("Load inverted"));
    chkinvert->setChecked(true);
    lblxy = label("lblxy", "X,Y Position");
    lblxy->setMinimumWidth(110);
    QSizePolicy keepSpace = lblxy->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true); // the tool row stays put while it shows and hides
    lblxy->setSizePolicy(keepSpace);
    lblxy->hide();

    auto *fileTools = new QHBoxLayout;
    for (QPushButton *b :
         {Command10, cmdimport, Command8, Command9, Command7, Command6, Command5, qkhlp})
        fileTools->addWidget(b);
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

    auto *graphic = new QGridLayout(this);
    graphic->addWidget(pictureHolder, 0, 0);
    graphic->addLayout(sizes, 0, 1);
    graphic->addLayout(fileTools, 1, 0, 1, 2);
    graphic->addLayout(textTools, 2, 0, 1, 2);
    graphic->setColumnStretch(0, 1);

    connect(Picture1, &CanvasView::pressed, this, &CanvasPanel::canvasPressed);
    connect(Picture1, &CanvasView::moved, this, &CanvasPanel::canvasMoved);
    connect(Picture1, &CanvasView::released, this, [this] { canvasReleased(); });
    connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CanvasPanel::penSizeChosen);
    connect(Command7, &QPushButton::clicked, this,
            [this] { m_canvas.setPenColor(canvas::kBlack); });
    connect(Command6, &QPushButton::clicked, this, &CanvasPanel::eraseClicked);
    connect(Command5, &QPushButton::clicked, this, &CanvasPanel::clearClicked);
    connect(cmdtext, &QPushButton::clicked, this, &CanvasPanel::placeTextClicked);
    connect(cmdfont, &QPushButton::clicked, this, &CanvasPanel::fontClicked);
    connect(Command10, &QPushButton::clicked, this, &CanvasPanel::loadClicked);
    connect(cmdimport, &QPushButton::clicked, m_import, &ImportRoutes::chooseFile);
    connect(m_import, &ImportRoutes::accepted, this, &CanvasPanel::putImported);
    connect(Command8, &QPushButton::clicked, this, &CanvasPanel::fsave);
    connect(Command9, &QPushButton::clicked, this, &CanvasPanel::convertRequested);
    connect(qkhlp, &QPushButton::clicked, this, &CanvasPanel::quickHelpRequested);
}

void CanvasPanel::updateControls()
{
    for (QRadioButton *option : optgrf)
        option->setEnabled(!m_sizeLocked);
    chkinvert->setEnabled(m_invertEnabled);
}

void CanvasPanel::message(const QString &text)
{
    m_host.message(window(), text);
}

void CanvasPanel::setDrawnSinceLoad(bool drawn)
{
    if (drawn == m_drawnSinceLoad)
        return;
    m_drawnSinceLoad = drawn;
    emit drawnSinceLoadChanged(drawn);
}

// Pen and placed text: the changed pixels shown, and the canvas no longer the file's.
void CanvasPanel::showDrawn(const QRect &changed)
{
    Picture1->refresh(changed);
    if (changed.isEmpty())
        return;
    setDrawnSinceLoad(true);
    emit pictureChanged();
}

void CanvasPanel::selectSize(int index)
{
    if (index < 0 || index >= canvas::kSizeCount)
        return;
    m_sizeIndex = qint16(index);
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(index)];
    m_lcdWidth = qint16(size.width);
    m_lcdHeight = qint16(size.height);
    const canvas::BoxSize box = canvas::boxSizeFor(index, m_baseHeight, m_baseWidth);
    m_boxHeight = box.height;
    m_boxWidth = box.width;
    Picture1->setFixedSize(qRound(m_boxWidth), qRound(m_boxHeight));
    m_canvas.resize(size.width, size.height);
    Picture1->update();
    emit pictureChanged();
}

void CanvasPanel::canvasPressed(QPointF p)
{
    lblxy->show();
    showDrawn(m_canvas.plotDot(p));
    m_penDown = true;
}

void CanvasPanel::canvasMoved(QPointF p)
{
    if (!m_penDown)
        return;
    showDrawn(m_canvas.plotDot(p));
    const QPointF at = m_canvas.position();
    lblxy->setText(QStringLiteral("X:%1 Y:%2")
                       .arg(qint64(std::floor(at.x())))
                       .arg(qint64(std::floor(at.y()))));
}

void CanvasPanel::canvasReleased()
{
    lblxy->hide();
    m_penDown = false;
}

void CanvasPanel::penSizeChosen(int index)
{
    if (index >= 0 && index < int(std::size(kPenWidths)))
        m_canvas.setPenWidth(kPenWidths[index]);
}

void CanvasPanel::eraseClicked()
{
    m_canvas.setPenColor(canvas::kWhite);
    m_invertEnabled = true;
    updateControls();
}

void CanvasPanel::clearClicked()
{
    // Dropping a loaded picture brings the grid back to the LCD's size.
    m_canvas.resize(m_lcdWidth, m_lcdHeight);
    m_canvas.clear();
    Picture1->update();
    m_invertEnabled = true;
    m_sizeLocked = false;
    updateControls();
    setDrawnSinceLoad(true);
    emit pictureChanged();
    emit cleared();
}

void CanvasPanel::placeTextClicked()
{
    showDrawn(m_canvas.printText(pictxt->text()));
}

void CanvasPanel::fontClicked()
{
    const std::optional<QFont> chosen = m_commdlg.showFont(window(), m_canvas.font());
    if (!chosen)
        return;
    QFont font = m_canvas.font();
    font.setFamily(chosen->family());
    if (chosen->pointSizeF() > 0)
        font.setPointSizeF(chosen->pointSizeF());
    else if (chosen->pixelSize() > 0)
        font.setPixelSize(chosen->pixelSize());
    m_canvas.setFont(font);
}

void CanvasPanel::loadClicked()
{
    fload();
    m_sizeLocked = true; // after any load, also a cancelled or failed one
    updateControls();
}

void CanvasPanel::fload()
{
    m_commdlg.useBitmapSettings();
    const QString path = m_commdlg.showOpen(window());
    if (path.isEmpty()) {
        emit loadTextChanged(QString());
        m_invertEnabled = false;
        updateControls();
        return;
    }
    const canvas::DecodedPicture picture = canvas::decodePictureFile(path);
    if (!picture.error.isEmpty()) {
        message(QStringLiteral("Error: ") + picture.error);
        emit loadTextChanged(QString());
        return;
    }
    m_canvas.loadPicture(picture.image);
    Picture1->update();

    const canvas::RawRows raw =
        canvas::readRawRows(path, m_lcdWidth, m_lcdHeight, chkinvert->isChecked());
    if (!raw.error.isEmpty()) {
        message(QStringLiteral("Error: ") + raw.error);
        setDrawnSinceLoad(true); // the canvas shows a picture whose rows were not read
        emit pictureChanged();
        emit loadTextChanged(QString());
        return;
    }
    completeLoad(raw.rows, raw.header);
    warnOfRawRows(raw.kind, chkinvert->isChecked());
}

// What every completed load leaves: the rows and the load text, the header bytes, and
// "Load inverted" fixed until Erase or Clear.
void CanvasPanel::completeLoad(const QList<QByteArray> &rows, const QByteArray &header)
{
    m_bmpHeader = header.leftJustified(canvas::kBmpHeaderSize, '\0', true);
    m_rowsInverted = chkinvert->isChecked();
    setDrawnSinceLoad(false);
    emit pictureChanged();
    emit loadTextChanged(canvas::storePixelRows(m_pixelRows, rows));
    m_invertEnabled = false;
    updateControls();
}

void CanvasPanel::warnOfRawRows(const canvas::BitmapKind &kind, bool inverted)
{
    // The rows are read as if the file were made for the LCD: say so when it is not,
    // or when its palette turns the bytes the other way round.
    if (!kind.oneBitOfSize) {
        message(QStringLiteral("Warning: this file is not a one-bit bitmap of %1x%2 pixels, so "
                               "the horizontal bytes will not match the picture. Use Import... "
                               "to bring in other pictures.")
                    .arg(m_lcdWidth)
                    .arg(m_lcdHeight));
    } else if (kind.oneIsBlack == inverted) {
        message(kind.oneIsBlack
                    ? QStringLiteral("Warning: in this file a 1 bit is a black pixel, so the "
                                     "horizontal bytes come out inverted. Press Clear, untick "
                                     "Load inverted and load it again.")
                    : QStringLiteral("Warning: in this file a 1 bit is a white pixel, so the "
                                     "horizontal bytes come out inverted. Press Clear, tick Load "
                                     "inverted and load it again."));
    }
}

// An imported picture ends as a completed Load of the one-bit file Save would write for
// it: the canvas, the rows and the load text, and the size and "Load inverted" fixed.
void CanvasPanel::putImported(const QImage &picture)
{
    m_canvas.loadPicture(picture);
    Picture1->update();
    completeLoad(canvas::rowsOfPicture(picture, m_lcdWidth, m_lcdHeight, chkinvert->isChecked()),
                 canvas::encodeOneBitBitmap(picture).left(canvas::kBmpHeaderSize));
    m_sizeLocked = true;
    updateControls();
}

void CanvasPanel::fsave()
{
    const QByteArray file = canvas::encodeOneBitBitmap(m_canvas.image());
    m_commdlg.useBitmapSettings();
    const QString path = m_commdlg.showSave(window());
    if (path.isEmpty())
        return;
    if (const QString why = common::writeFileAtomically(path, file); !why.isEmpty())
        message(QStringLiteral("File Save Error - ") + why);
}
