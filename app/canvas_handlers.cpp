// Handlers of the "Graphic" frame: LCD size, pen, text, clear, bitmap load and save.
#include "mainwindow.h"

#include "bitmapfile.h"
#include "canvasview.h"
#include "filewrite.h"
#include "sizetable.h"
#include "textbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace {
constexpr int kPenWidths[] = {1, 2, 3, 4, 5, 10};
}

// An index outside the table, such as the -1 of an empty selection, changes nothing. Otherwise the
// workspace, the box on screen and the canvas change together: clearing, loading and converting
// read lcdWidth and lcdHeight later and rely on them matching the chosen size.
void MainWindow::selectSize(int index)
{
    if (index < 0 || index >= canvas::kSizeCount)
        return;
    m_ws.sizeIndex = qint16(index);
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(index)];
    m_ws.lcdWidth = qint16(size.width);
    m_ws.lcdHeight = qint16(size.height);
    const canvas::BoxSize box = canvas::boxSizeFor(index, m_ws.baseHeight, m_ws.baseWidth);
    m_boxHeight = box.height;
    m_boxWidth = box.width;
    Picture1->setFixedSize(qRound(m_boxWidth), qRound(m_boxHeight));
    m_canvas.resize(size.width, size.height);
    Picture1->update();
}

void MainWindow::setSizeOptionsEnabled(bool enabled)
{
    for (QRadioButton *option : optgrf)
        option->setEnabled(enabled);
}

// Rounds down instead of cutting off the fraction, so a point just left of the edge at -0.5 shows
// as -1 and not as 0.
void MainWindow::showPositionOf(QPointF p)
{
    lblxy->setText(
        QStringLiteral("X:%1 Y:%2").arg(qint64(std::floor(p.x()))).arg(qint64(std::floor(p.y()))));
}

// Plots a dot at once, so a click without any movement still leaves a mark; penDown then lets
// canvasMoved go on drawing until the release.
void MainWindow::canvasPressed(QPointF p)
{
    lblxy->show();
    Picture1->refresh(m_canvas.plotDot(p));
    m_ws.penDown = true;
}

void MainWindow::canvasMoved(QPointF p)
{
    if (!m_ws.penDown)
        return;
    Picture1->refresh(m_canvas.plotDot(p));
    // Shows the position the canvas holds after the dot, not the raw pointer position.
    showPositionOf(m_canvas.position());
}

void MainWindow::canvasReleased()
{
    lblxy->hide();
    m_ws.penDown = false;
}

// The index is the place in kPenWidths, so 4 gives width 5 but 5 gives width 10. An index out of
// range keeps the present width.
void MainWindow::penSizeChosen(int index)
{
    if (index >= 0 && index < int(std::size(kPenWidths)))
        m_canvas.setPenWidth(kPenWidths[index]);
}

void MainWindow::drawClicked()
{
    m_canvas.setPenColor(canvas::kBlack);
}

void MainWindow::eraseClicked()
{
    m_canvas.setPenColor(canvas::kWhite);
    chkinvert->setEnabled(true);
}

void MainWindow::clearCanvasClicked()
{
    // Dropping a loaded picture brings the grid back to the LCD's size.
    m_canvas.resize(m_ws.lcdWidth, m_ws.lcdHeight);
    m_canvas.clear();
    Picture1->update();
    chkinvert->setEnabled(true);
    Check1->setEnabled(true);
    // If the box was ticked, this also runs loadModeChanged(false), which puts the EEPROM frame
    // back to sending to the LCD.
    uncheckAndNotify(Check1);
    setSizeOptionsEnabled(true);
}

void MainWindow::placeTextClicked()
{
    Picture1->refresh(m_canvas.printText(pictxt->text()));
}

// Only the family and the size are taken over; the canvas font keeps its other attributes, such as
// weight and slant. A QFont holds its size either in points or in pixels and reports -1 for the
// other, hence the two branches.
void MainWindow::fontClicked()
{
    const std::optional<QFont> chosen = m_commdlg.showFont(this, m_canvas.font());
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

void MainWindow::loadClicked()
{
    fload();
    setSizeOptionsEnabled(false);
}

// Goes through the file twice: once decoded to an image for the canvas, and once as raw rows,
// which horizontal conversion reads from pixelRows. An empty path means the dialog was cancelled,
// and the canvas is then left alone.
void MainWindow::fload()
{
    m_commdlg.useBitmapSettings();
    const QString path = m_commdlg.showOpen(this);
    if (path.isEmpty()) {
        Text3->setText(QString());
        chkinvert->setEnabled(false);
        return;
    }
    const canvas::DecodedPicture picture = canvas::decodePictureFile(path);
    if (!picture.error.isEmpty()) {
        message(QStringLiteral("Error: ") + picture.error);
        Text3->setText(QString());
        return;
    }
    m_canvas.loadPicture(picture.image);
    Picture1->update();

    const canvas::RawRows raw =
        canvas::readRawRows(path, m_ws.lcdWidth, m_ws.lcdHeight, chkinvert->isChecked());
    if (!raw.error.isEmpty()) {
        message(QStringLiteral("Error: ") + raw.error);
        Text3->setText(QString());
        return;
    }
    // Makes the header exactly kBmpHeaderSize bytes long: a shorter one is filled up with zeros, a
    // longer one is cut.
    m_ws.bmpHeader = raw.header.leftJustified(canvas::kBmpHeaderSize, '\0', true);
    Text3->setText(canvas::storePixelRows(m_ws.pixelRows, raw.rows));
    chkinvert->setEnabled(false);
}

void MainWindow::fsave()
{
    // Encoded before the dialog opens, so the file holds the canvas as it was when the save began.
    const QByteArray file = canvas::encodeOneBitBitmap(m_canvas.image());
    m_commdlg.useBitmapSettings();
    const QString path = m_commdlg.showSave(this);
    if (path.isEmpty())
        return;
    if (const QString why = writeFileAtomically(path, file); !why.isEmpty())
        message(QStringLiteral("File Save Error - ") + why);
}
