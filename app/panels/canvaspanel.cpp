#include "app/panels/canvaspanel.h"

#include "app/host/commdlg.h"
#include "app/host/host.h"
#include "app/import/importroutes.h"
#include "app/panels/canvasarea.h"
#include "app/panels/canvasview.h"
#include "app/settings/settingskeys.h"
#include "app/widgets/userchoice.h"
#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "common/filewrite.h"
#include "common/lcdsizes.h"
#include "picture/picturedecode.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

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
    m_history = new CanvasHistory([this](const CanvasState &s) { restore(s); }, this);
    buildControls();
    buildMoveActions();
    m_penSize->setCurrentIndex(0); // runs the pen-size handler: width 1
    // The box of 240 x 64 at the first zoom; baseHeight and baseWidth are its size.
    applyBox(m_area->pixelSize());
    updateControls();
}

QList<QAction *> CanvasPanel::editActions() const
{
    return {m_history->undoAction(), m_history->redoAction()};
}

QList<QAction *> CanvasPanel::viewActions() const
{
    return m_area->viewActions();
}

QList<QWidget *> CanvasPanel::statusWidgets() const
{
    return {m_pointerStatus, m_area->zoomStatus()};
}

void CanvasPanel::updateControls()
{
    for (QRadioButton *option : m_sizeOptions)
        option->setEnabled(!m_sizeLocked);
    for (QWidget *w : std::initializer_list<QWidget *>{m_otherSize, m_otherWidth, m_otherHeight})
        w->setEnabled(!m_sizeLocked);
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
    m_view->updateMarker(); // Place Text moves the point of the next text
    if (changed.isEmpty())
        return;
    setDrawnSinceLoad(true);
    emit pictureChanged();
}

void CanvasPanel::selectSize(int index)
{
    if (index < 0 || index >= canvas::kSizeCount)
        return;
    // The size chosen already stays chosen: nothing to redraw, no step to undo.
    if (index == m_sizeIndex && !m_sizeFromOther) {
        setTickQuietly(m_sizeOptions[std::size_t(index)], true);
        return;
    }
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(index)];
    changeSize(QStringLiteral("Size ") + QLatin1String(size.label), {size.width, size.height},
               false);
}

void CanvasPanel::changeSize(const QString &name, QSize size, bool fromOther)
{
    asStep(name, [this, size, fromOther] {
        m_sizeFromOther = fromOther;
        applySize(size);
        m_canvas.resize(m_lcdWidth, m_lcdHeight);
        m_area->lcdSizeChanged();
        m_view->update();
        setDrawnSinceLoad(true);
        emit pictureChanged();
    });
}

void CanvasPanel::startWithSize(int index)
{
    if (index < 0 || index >= canvas::kSizeCount || index == m_sizeIndex)
        return;
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(index)];
    applySize({size.width, size.height});
    m_canvas.resize(m_lcdWidth, m_lcdHeight);
    tickSizeOption({size.width, size.height}, false);
    m_sizeFromOther = false;
    m_area->lcdSizeChanged();
    m_view->update();
    emit pictureChanged();
}

bool CanvasPanel::otherSizeChosen() const
{
    return m_sizeFromOther;
}

// The size fields and the box of a size; the index of its option among the seven, or
// -1.
void CanvasPanel::applySize(QSize size)
{
    m_sizeIndex = qint16(common::lcdSizeIndex(size.width(), size.height()));
    m_lcdWidth = qint16(size.width());
    m_lcdHeight = qint16(size.height());
    applyBox(m_area->pixelSize());
    emit lcdSizeChanged(m_lcdWidth, m_lcdHeight);
}

// The base box for k screen pixels per LCD pixel, and the box of the chosen size: the
// LCD grid at k x k.
void CanvasPanel::applyBox(int pixelSize)
{
    const canvas::LcdSize &base = canvas::kSizes[0];
    m_baseHeight = qint16(base.height * pixelSize);
    m_baseWidth = qint16(base.width * pixelSize);
    const canvas::BoxSize box = canvas::boxSizeFor(m_lcdWidth, m_lcdHeight, pixelSize);
    m_boxHeight = box.height;
    m_boxWidth = box.width;
    m_view->setPixelSize(pixelSize);
    m_view->setFixedSize(m_boxWidth, m_boxHeight);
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
    asStep(QStringLiteral("Clear"), [this] {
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
    });
}

void CanvasPanel::placeTextClicked()
{
    asStep(QStringLiteral("Place Text"), [this] { showDrawn(m_canvas.printText(m_text->text())); });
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
    const bool wasSaved = m_history->atSavedState();
    bool loaded = false;
    asStep(QStringLiteral("Load"), [this, &loaded] {
        loaded = fload();
        m_sizeLocked = true; // after any load, also a cancelled or failed one
        updateControls();
    });
    // The canvas is the file now; a load that did not happen leaves the drawing as it was.
    if (loaded || wasSaved)
        m_history->markSavedState();
}

bool CanvasPanel::hasUnsavedWork() const
{
    return m_penDown || !m_history->atSavedState();
}

bool CanvasPanel::fload()
{
    m_commdlg.useBitmapSettings();
    const QString path = m_commdlg.showOpen(window(), keys::kLoadFolder);
    if (path.isEmpty()) {
        emit loadTextChanged(QString());
        m_invertEnabled = false;
        updateControls();
        return false;
    }
    // The picture as the file holds it, through the same guard as Import.
    const picture::DecodedPicture decoded =
        picture::decodePicture(path, {m_lcdWidth, m_lcdHeight}, picture::Fit::Original);
    if (!decoded.status.ok()) {
        message(QStringLiteral("Error: ") + decoded.status.error());
        emit loadTextChanged(QString());
        return false;
    }
    m_canvas.loadPicture(decoded.image);
    m_view->update();

    const canvas::RawRows raw =
        canvas::readRawRows(path, m_lcdWidth, m_lcdHeight, m_loadInverted->isChecked());
    if (!raw.status.ok()) {
        message(QStringLiteral("Error: ") + raw.status.error());
        setDrawnSinceLoad(true); // the canvas shows a picture whose rows were not read
        emit pictureChanged();
        emit loadTextChanged(QString());
        return false;
    }
    completeLoad(raw.rows, raw.header);
    emit pictureNamed(QFileInfo(path).completeBaseName());
    warnOfRawRows(raw.kind, m_loadInverted->isChecked());
    return true;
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
void CanvasPanel::putImported(const QImage &picture, const QString &filePath)
{
    asStep(QStringLiteral("Import"), [this, &picture] {
        m_canvas.loadPicture(picture);
        m_view->update();
        completeLoad(
            canvas::rowsOfPicture(picture, m_lcdWidth, m_lcdHeight, m_loadInverted->isChecked()),
            canvas::encodeOneBitBitmap(picture).left(canvas::kBmpHeaderSize));
        m_sizeLocked = true;
        updateControls();
    });
    if (!filePath.isEmpty())
        emit pictureNamed(QFileInfo(filePath).completeBaseName());
}

bool CanvasPanel::fsave()
{
    const QByteArray file = canvas::encodeOneBitBitmap(m_canvas.image());
    m_commdlg.useBitmapSettings();
    m_commdlg.settings().title = QStringLiteral("LCD File to Save");
    const QString path = m_commdlg.showSave(window(), keys::kSaveFolder);
    if (path.isEmpty())
        return false;
    if (const common::Status s = common::writeFileAtomically(path, file); !s.ok()) {
        message(QStringLiteral("File Save Error - ") + s.error());
        return false;
    }
    m_history->markSavedState();
    emit pictureNamed(QFileInfo(path).completeBaseName());
    return true;
}

CanvasPanel::HorizontalRows CanvasPanel::horizontalRows() const
{
    if (!m_drawnSinceLoad)
        return {m_pixelRows, true, m_rowsInverted};
    const bool inverted = m_loadInverted->isChecked();
    HorizontalRows made{canvas::emptyPixelRows(), false, inverted};
    canvas::storePixelRows(
        made.table, canvas::rowsOfPicture(m_canvas.image(), m_lcdWidth, m_lcdHeight, inverted));
    return made;
}

CanvasState CanvasPanel::state() const
{
    CanvasState s;
    s.image = m_canvas.image();
    s.position = m_canvas.position();
    s.lcdSize = QSize(m_lcdWidth, m_lcdHeight);
    s.otherSize = m_sizeFromOther;
    s.pixelRows = m_pixelRows;
    s.bmpHeader = m_bmpHeader;
    s.rowsInverted = m_rowsInverted;
    s.drawnSinceLoad = m_drawnSinceLoad;
    s.sizeLocked = m_sizeLocked;
    return s;
}

void CanvasPanel::restore(const CanvasState &s)
{
    const bool sizeChanges = s.lcdSize != QSize(m_lcdWidth, m_lcdHeight);
    if (sizeChanges || s.otherSize != m_sizeFromOther) {
        tickSizeOption(s.lcdSize, s.otherSize);
        m_sizeFromOther = s.otherSize;
        applySize(s.lcdSize);
    }
    m_canvas.restore(s.image, s.position);
    m_pixelRows = s.pixelRows;
    m_bmpHeader = s.bmpHeader;
    m_rowsInverted = s.rowsInverted;
    m_sizeLocked = s.sizeLocked;
    updateControls();
    setDrawnSinceLoad(s.drawnSinceLoad);
    if (sizeChanges)
        m_area->lcdSizeChanged();
    m_view->update();
    emit pictureChanged();
}

void CanvasPanel::asStep(const QString &name, const std::function<void()> &step)
{
    const CanvasState before = state();
    step();
    m_history->record(name, before, state());
}

void CanvasPanel::updateHistoryAvailable()
{
    m_history->setAvailable(isEnabled() && !m_penDown);
    for (QAction *move : m_moves)
        move->setEnabled(isEnabled() && !m_penDown);
}

void CanvasPanel::changeEvent(QEvent *event)
{
    // While a send holds the window, the canvas takes no undo either.
    if (event->type() == QEvent::EnabledChange)
        updateHistoryAvailable();
    QGroupBox::changeEvent(event);
}
