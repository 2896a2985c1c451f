/*
 * Turns the text that the source supplies into a picture and a status line, and offers the picture
 * as a PNG file. One decoded result, m_preview, is the state the rest shares: decode() replaces
 * it, then the status, the Save button and the drawing are brought in line with it. Changing the
 * colours or the differences box only redraws from that result, without decoding again. Colours
 * and geometry go to the host's settings when the colours change and when the window hides.
 */
#include "app/preview/previewwindow.h"

#include "app/settings/settingskeys.h"
#include "app/settings/storedvalues.h"
#include "app/widgets/lcdpicturewidget.h"
#include "app/widgets/namedcontrols.h"
#include "common/filewrite.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>

PreviewWindow::PreviewWindow(Host &host, Source source, QWidget *parent)
    : QWidget(parent, Qt::Window), m_host(host), m_source(std::move(source))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("LCD Preview"));
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_view = named(new LcdPictureWidget, "lcdPreview", QStringLiteral("LCD picture"));
    // Assistive technology reads the status line by its name: the name is the status
    // text itself, kept current, and the description says what the line is.
    m_status = named(new QLabel, "lblPreviewStatus");
    m_status->setAccessibleDescription(QStringLiteral("Preview status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_colours = named(new QComboBox, "cboColours", QStringLiteral("Colours"));
    for (const LcdColours &c : kLcdColours)
        m_colours->addItem(QString::fromLatin1(c.name));
    auto *coloursLabel = label("lblColours", "Colours");
    m_showDifferences = named(new QCheckBox(QStringLiteral("Show differences")), "chkDifferences",
                              QStringLiteral("Show differences"));
    m_showDifferences->setChecked(true);
    m_savePng = button("cmdSavePng", "Save PNG...");

    auto *controls = new QHBoxLayout;
    controls->addLayout(labelled(coloursLabel, m_colours));
    controls->addSpacing(12);
    controls->addWidget(m_showDifferences);
    controls->addStretch(1);
    controls->addWidget(m_savePng);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_status);
    layout->addLayout(controls);

    // Connected only after the list is filled: adding the first item to an empty combo box selects
    // it and emits this signal, which would redraw and store settings before the window is ready.
    connect(m_colours, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        redraw();
        keepSettings();
    });
    // Only a redraw: the box's state is not stored, so a new window starts with the differences
    // shown.
    connect(m_showDifferences, &QCheckBox::toggled, this, &PreviewWindow::redraw);
    connect(m_savePng, &QPushButton::clicked, this, &PreviewWindow::savePngClicked);

    m_pngDialog.title = QStringLiteral("Save LCD Preview");
    m_pngDialog.filter = QStringLiteral("PNG picture (*.png)|*.png");
    m_pngDialog.fileName = QStringLiteral("lcd.png");
    m_pngDialog.defaultExt = QStringLiteral("*.png");
    // The controls must all exist by now, since decoding writes to the status, the button and the
    // view. The stored geometry comes last so that it overrides the size hint.
    decode();
    resize(sizeHint());
    restoreSettings();
}

void PreviewWindow::restoreSettings()
{
    const QSettings &s = m_host.settings();
    if (const std::optional<int> colours =
            stored::choiceIndex(s, keys::kPreviewColours, kLcdColours)) {
        // With signals on, the new index would run keepSettings(), which would overwrite the
        // stored geometry with the default one before it is read below. The blocked signal would
        // also have redrawn, hence the explicit call.
        const QSignalBlocker quiet(m_colours);
        m_colours->setCurrentIndex(*colours);
        redraw();
    }
    if (const std::optional<QByteArray> geometry = stored::bytes(s, keys::kPreviewGeometry))
        restoreGeometry(*geometry); // a geometry that does not read leaves the size above
}

void PreviewWindow::keepSettings()
{
    QSettings &s = m_host.settings();
    s.setValue(QLatin1String(keys::kPreviewGeometry), saveGeometry());
    stored::keepChoice(s, keys::kPreviewColours, kLcdColours, m_colours->currentIndex());
}

void PreviewWindow::hideEvent(QHideEvent *event)
{
    // Saved before the base class handles the event; closing the window hides it and so comes
    // through here too.
    keepSettings();
    QWidget::hideEvent(event);
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up with refreshes that were skipped while the window was hidden.
    decode();
}

void PreviewWindow::refresh()
{
    if (isVisible())
        decode(); // a hidden window decodes when it is shown again
}

void PreviewWindow::decode()
{
    m_preview = previewOf(m_source());
    showStatus(m_preview.statusLine());
    // A text that yields no bytes leaves nothing worth saving, even if the picture has a size.
    m_savePng->setEnabled(m_preview.bytesDecoded > 0);
    redraw();
}

void PreviewWindow::showStatus(const QString &status)
{
    // The same status again is not announced, so frequent refreshes do not make a screen reader
    // repeat itself.
    if (m_status->text() == status)
        return;
    m_status->setText(status);
    m_status->setAccessibleName(status);
    // Announced, so that a screen reader says a new status without being asked.
    QAccessibleEvent changed(m_status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void PreviewWindow::redraw()
{
    // A combo box without a selection reports -1, which the clamp turns into the first scheme
    // instead of an index outside the table.
    const int scheme = std::clamp(m_colours->currentIndex(), 0, int(kLcdColours.size()) - 1);
    // A null image stands for no marks, the same value the preview carries when nothing was
    // compared.
    const QImage differences = m_showDifferences->isChecked() ? m_preview.differences : QImage();
    m_view->showFace(lcdFace(m_preview.picture, differences, kLcdColours[std::size_t(scheme)]),
                     kLcdColours[std::size_t(scheme)]);
}

void PreviewWindow::savePngClicked()
{
    m_pngDialog.folder = stored::folder(m_host.settings(), keys::kPreviewFolder);
    QString path = m_host.saveFile(this, m_pngDialog).path;
    // An empty path means no file was chosen; folder and file name then stay as they were.
    if (path.isEmpty())
        return;
    // A bare "lcd" becomes "lcd.png", while a name with another suffix is kept, though the content
    // is PNG all the same.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    // Folder and name are remembered before the write, so they are offered again even after a
    // failed one.
    stored::keepFolderOf(m_host.settings(), keys::kPreviewFolder, path);
    m_pngDialog.fileName = QFileInfo(path).fileName();

    // One pixel per LCD pixel, in black and white.
    const QImage picture =
        m_preview.picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // Encoded in memory first, so an encoding failure is reported before the chosen file is
    // touched. Both failures end in the one message below; an empty reason means success.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QString why;
    if (!picture.save(&buffer, "PNG"))
        why = QStringLiteral("the picture could not be written as PNG");
    else
        why = common::writeFileAtomically(path, png).error();
    if (!why.isEmpty())
        m_host.message(this, QStringLiteral("File Save Error - ") + why);
}
