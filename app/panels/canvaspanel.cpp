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
#include "picture/picturedecode.h"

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
    m_penSize->setCurrentIndex(0); // runs the pen-size handler: width 1
    m_baseHeight = qint16(qRound(double(m_view->height())));
    m_baseWidth = qint16(qRound(double(m_view->width())));
    m_boxHeight = m_baseHeight;
    m_boxWidth = m_baseWidth;
    updateControls();
}

void CanvasPanel::buildControls()
{
    m_view = named(new CanvasView(m_canvas), "Picture1", QStringLiteral("LCD Canvas"));
    m_view->setFixedSize(kBaseBoxWidth, kBaseBoxHeight);
    m_importRoutes = new ImportRoutes(
        m_host, m_view, [this] { return QSize(m_lcdWidth, m_lcdHeight); }, this);
    // The box sits in a thin frame, top left of a holder as large as the largest box.
    auto *pictureFrame = named(new QFrame, "PictureFrame");
    pictureFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    pictureFrame->setLineWidth(1);
    auto *frameLayout = new QVBoxLayout(pictureFrame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(m_view);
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
        m_sizeOptions[std::size_t(index)] = option;
        sizes->addWidget(caption, gridRow, 0);
        sizes->addWidget(option, gridRow, 1);
        ++gridRow;
    }
    m_sizeOptions[0]->setChecked(true); // no size handler runs at start-up
    for (int index = 0; index < canvas::kSizeCount; ++index)
        onUserChoice(m_sizeOptions[std::size_t(index)], [this, index] { selectSize(index); });
    sizes->setRowStretch(gridRow, 1);

    m_load = button("Command10", "Load");
    m_import = button("cmdimport", "Import...");
    m_import->setAccessibleName(QStringLiteral("Import picture"));
    m_save = button("Command8", "Save");
    m_convert = button("Command9", "Convert");
    m_draw = button("Command7", "Draw");
    m_erase = button("Command6", "Erase");
    m_clear = button("Command5", "Clear");
    m_placeText = button("cmdtext", "Place Text");
    m_font = button("cmdfont", "Font");
    m_quickHelp = button("qkhlp", "QuickHelp");
    m_text = lineEdit("pictxt", "", "Text to Place");
    m_penSize = named(new QComboBox, "Combo1", QStringLiteral("Drawing Pen Size"));
    m_penSize->addItems({"x1", "x2", "x3", "x4", "x5", "x10"});
    m_penSize->setCurrentIndex(-1); // no item until start-up selects one
    m_loadInverted = named(new QCheckBox(QStringLiteral("Load inverted")), "chkinvert",
                           QStringLiteral("Load inverted"));
    m_loadInverted->setChecked(true);
    m_position = label("lblxy", "X,Y Position");
    m_position->setMinimumWidth(110);
    QSizePolicy keepSpace = m_position->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true); // the tool row stays put while it shows and hides
    m_position->setSizePolicy(keepSpace);
    m_position->hide();

    auto *fileTools = new QHBoxLayout;
    for (QPushButton *b :
         {m_load, m_import, m_save, m_convert, m_draw, m_erase, m_clear, m_quickHelp})
        fileTools->addWidget(b);
    fileTools->addStretch(1);
    auto *penLabel = label("Label4", "Drawing Pen Size");
    penLabel->setBuddy(m_penSize);
    auto *textTools = new QHBoxLayout;
    textTools->addWidget(m_placeText);
    textTools->addWidget(m_text, 1);
    textTools->addWidget(m_font);
    textTools->addSpacing(12);
    textTools->addWidget(penLabel);
    textTools->addWidget(m_penSize);
    textTools->addSpacing(12);
    textTools->addWidget(m_loadInverted);
    textTools->addWidget(m_position);

    auto *graphic = new QGridLayout(this);
    graphic->addWidget(pictureHolder, 0, 0);
    graphic->addLayout(sizes, 0, 1);
    graphic->addLayout(fileTools, 1, 0, 1, 2);
    graphic->addLayout(textTools, 2, 0, 1, 2);
    graphic->setColumnStretch(0, 1);

    connect(m_view, &CanvasView::pressed, this, &CanvasPanel::canvasPressed);
    connect(m_view, &CanvasView::moved, this, &CanvasPanel::canvasMoved);
    connect(m_view, &CanvasView::released, this, [this] { canvasReleased(); });
    connect(m_penSize, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CanvasPanel::penSizeChosen);
    connect(m_draw, &QPushButton::clicked, this, [this] { m_canvas.setPenColor(canvas::kBlack); });
    connect(m_erase, &QPushButton::clicked, this, &CanvasPanel::eraseClicked);
    connect(m_clear, &QPushButton::clicked, this, &CanvasPanel::clearClicked);
    connect(m_placeText, &QPushButton::clicked, this, &CanvasPanel::placeTextClicked);
    connect(m_font, &QPushButton::clicked, this, &CanvasPanel::fontClicked);
    connect(m_load, &QPushButton::clicked, this, &CanvasPanel::loadClicked);
    connect(m_import, &QPushButton::clicked, m_importRoutes, &ImportRoutes::chooseFile);
    connect(m_importRoutes, &ImportRoutes::accepted, this, &CanvasPanel::putImported);
    connect(m_save, &QPushButton::clicked, this, &CanvasPanel::fsave);
    connect(m_convert, &QPushButton::clicked, this, &CanvasPanel::convertRequested);
    connect(m_quickHelp, &QPushButton::clicked, this, &CanvasPanel::quickHelpRequested);
}

void CanvasPanel::updateControls()
{
    for (QRadioButton *option : m_sizeOptions)
        option->setEnabled(!m_sizeLocked);
    m_loadInverted->setEnabled(m_invertEnabled);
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
    m_view->refresh(changed);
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
    m_view->setFixedSize(qRound(m_boxWidth), qRound(m_boxHeight));
    m_canvas.resize(size.width, size.height);
    m_view->update();
    emit pictureChanged();
}

void CanvasPanel::canvasPressed(QPointF p)
{
    m_position->show();
    showDrawn(m_canvas.plotDot(p));
    m_penDown = true;
}

void CanvasPanel::canvasMoved(QPointF p)
{
    if (!m_penDown)
        return;
    showDrawn(m_canvas.plotDot(p));
    const QPointF at = m_canvas.position();
    m_position->setText(QStringLiteral("X:%1 Y:%2")
                            .arg(qint64(std::floor(at.x())))
                            .arg(qint64(std::floor(at.y()))));
}

void CanvasPanel::canvasReleased()
{
    m_position->hide();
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
    m_view->update();
    m_invertEnabled = true;
    m_sizeLocked = false;
    updateControls();
    setDrawnSinceLoad(true);
    emit pictureChanged();
    emit cleared();
}

void CanvasPanel::placeTextClicked()
{
    showDrawn(m_canvas.printText(m_text->text()));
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
    // The picture as the file holds it, through the same guard as Import.
    const picture::DecodedPicture decoded =
        picture::decodePicture(path, {m_lcdWidth, m_lcdHeight}, picture::Fit::Original);
    if (!decoded.error.isEmpty()) {
        message(QStringLiteral("Error: ") + decoded.error);
        emit loadTextChanged(QString());
        return;
    }
    m_canvas.loadPicture(decoded.image);
    m_view->update();

    const canvas::RawRows raw =
        canvas::readRawRows(path, m_lcdWidth, m_lcdHeight, m_loadInverted->isChecked());
    if (!raw.error.isEmpty()) {
        message(QStringLiteral("Error: ") + raw.error);
        setDrawnSinceLoad(true); // the canvas shows a picture whose rows were not read
        emit pictureChanged();
        emit loadTextChanged(QString());
        return;
    }
    completeLoad(raw.rows, raw.header);
    warnOfRawRows(raw.kind, m_loadInverted->isChecked());
}

// What every completed load leaves: the rows and the load text, the header bytes, and
// "Load inverted" fixed until Erase or Clear.
void CanvasPanel::completeLoad(const QList<QByteArray> &rows, const QByteArray &header)
{
    m_bmpHeader = header.leftJustified(canvas::kBmpHeaderSize, '\0', true);
    m_rowsInverted = m_loadInverted->isChecked();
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
    m_view->update();
    completeLoad(
        canvas::rowsOfPicture(picture, m_lcdWidth, m_lcdHeight, m_loadInverted->isChecked()),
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
    if (const common::Status s = common::writeFileAtomically(path, file); !s.ok())
        message(QStringLiteral("File Save Error - ") + s.error());
}
