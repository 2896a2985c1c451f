/*
 * Lets the user fit, turn, crop and adjust a picture for the LCD, and keeps the one-bit image that
 * results. The placement gives a prepared grey picture, that picture with the light and dither
 * settings gives the automatic threshold, and render() makes m_result and the preview from them.
 * Handlers enter at the stage their control affects, with the threshold settled before render(),
 * which reads it from the spin box. A placement that is not ready is made by a background job,
 * which comes back through placementChosen(); OK stays disabled until then.
 */
#include "app/import/importdialog.h"

#include "app/import/lcdpreview.h"
#include "app/import/picturejobs.h"
#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"
#include "common/choicelist.h"
#include "picture/importchoices.h"
#include "picture/pictureimport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The preview's largest area on screen: room for 256 x 128 three times as large.
constexpr int kPreviewWidth = 768;
constexpr int kPreviewHeight = 384;

// The table's entry of the combo box's chosen item.
template <typename Table> const auto &chosenIn(const Table &table, const QComboBox *box)
{
    // A box with nothing selected has index -1, which the clamp turns into the table's first
    // entry.
    return table[std::size_t(std::clamp(box->currentIndex(), 0, int(table.size()) - 1))];
}

// A combo box of a table of choices: the captions are its items, in the table's order.
template <typename Table>
QComboBox *choiceBox(const char *name, const char *accessible, const Table &table)
{
    using Entry = std::decay_t<decltype(*std::begin(table))>;
    auto *box = named(new QComboBox, name, QString::fromLatin1(accessible));
    box->addItems(common::textsOf(table, &Entry::caption));
    return box;
}

// The largest whole factor that fits both ways: a 240 x 64 LCD allows 768 / 240 = 3 across and 384
// / 64 = 6 down, so 3. An LCD larger than the area would give 0, which the outer max raises to 1.
int zoomFor(QSize lcd)
{
    if (lcd.isEmpty())
        return 1;
    return std::max(1, std::min(kPreviewWidth / lcd.width(), kPreviewHeight / lcd.height()));
}

QImage turned(const QImage &picture, picture::Orientation orientation)
{
    // The rotation's enum value counts quarter turns clockwise. The turn comes before the
    // mirroring; swapping the two would give another picture for a quarter turn.
    QImage out = picture.transformed(QTransform().rotate(90.0 * int(orientation.rotation)));
    if (orientation.flip == picture::Flip::Horizontal)
        out = out.mirrored(true, false);
    else if (orientation.flip == picture::Flip::Vertical)
        out = out.mirrored(false, true);
    return out;
}

// The part of the turned picture that lands on the LCD, as fractions of its sides: the
// crop of "Fill and crop", the top-left of "Original size"; empty when all of it does.
QRectF partOnLcd(const ImportPicture::Prepared &prepared, QSize lcd,
                 const picture::Placement &placement)
{
    // The min() keeps a side at 1 when the LCD is larger than the picture. A 256 x 160 picture on
    // a 256 x 128 LCD at offset (0, 16) gives (0, 0.1, 1, 0.8).
    const auto share = [](QPoint at, QSize part, QSize whole) {
        return QRectF(double(at.x()) / whole.width(), double(at.y()) / whole.height(),
                      double(std::min(part.width(), whole.width())) / whole.width(),
                      double(std::min(part.height(), whole.height())) / whole.height());
    };
    QRectF part;
    if (placement.fit == picture::Fit::FillCrop && !prepared.fitted.isEmpty())
        part = share(picture::cropOffset(prepared.fitted, lcd, placement.cropAt), lcd,
                     prepared.fitted);
    else if (placement.fit == picture::Fit::Original && !prepared.turned.isEmpty())
        part = share({0, 0}, lcd, prepared.turned);
    return part == QRectF(0, 0, 1, 1) ? QRectF() : part;
}

} // namespace

// m_zoom is worked out from m_source because the parameter has been moved from by then; this needs
// m_source declared before m_zoom. The jobs object is held by reference and must outlive the
// dialog.
ImportDialog::ImportDialog(ImportPicture source, PictureJobs &jobs, QWidget *parent)
    : QDialog(parent), m_source(std::move(source)), m_jobs(jobs), m_zoom(zoomFor(m_source.lcd()))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import Picture"));
    setModal(true);
    buildControls();
    placementChosen();
}

ImportDialog::~ImportDialog()
{
    stopJob();
}

// Connects the controls last, so the starting values set on the way call no handler while other
// controls are still missing. The constructor's placementChosen() then does the first full pass.
void ImportDialog::buildControls()
{
    const QSize lcd = m_source.lcd();
    m_preview = named(new LcdPreview(m_zoom), "picImportPreview", QStringLiteral("Import preview"));
    m_preview->setFixedSize(lcd * m_zoom + QSize(2, 2));
    auto *sizeCaption = label("lblImportSize", "");
    sizeCaption->setText(QStringLiteral("%1 x %2 LCD pixels, shown %3 times as large")
                             .arg(lcd.width())
                             .arg(lcd.height())
                             .arg(m_zoom));
    m_cropHint = label("lblImportCropHint", "Drag the picture or use the arrow keys to move "
                                            "the crop");
    m_original = named(new QLabel, "picImportOriginal", QStringLiteral("Original picture"));
    m_original->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_originalCaption = label("lblImportOriginal", "");
    m_originalCaption->setWordWrap(true);
    m_status = label("lblImportStatus", "");
    m_status->setWordWrap(true);
    m_status->hide();

    m_fit = choiceBox("cboFit", "Fit", picture::kFitChoices);
    m_rotation = choiceBox("cboRotate", "Rotate", picture::kRotationChoices);
    m_rotation->setToolTip(QStringLiteral("Turns the picture clockwise, after the turn its "
                                          "file asks for"));
    m_flip = choiceBox("cboFlip", "Flip", picture::kFlipChoices);
    m_flip->setToolTip(QStringLiteral("Mirrors the turned picture"));
    m_threshold = named(new QSpinBox, "spnThreshold", QStringLiteral("Threshold"));
    m_threshold->setRange(0, 255);
    m_threshold->setToolTip(QStringLiteral("Without dither a pixel is black when its grey level is "
                                           "below this; with dither it moves the middle grey"));
    m_slider = named(new QSlider(Qt::Horizontal), "sldThreshold", QStringLiteral("Threshold"));
    m_slider->setRange(0, 255);
    m_slider->setPageStep(16);
    m_auto =
        named(new QCheckBox(QStringLiteral("&Auto")), "chkAuto", QStringLiteral("Auto threshold"));
    m_auto->setToolTip(QStringLiteral("Without dither: the threshold that best splits dark from "
                                      "light. With dither: 128, which keeps the tones"));
    m_auto->setChecked(true);
    m_dither = choiceBox("cboDither", "Dither", picture::kDitherChoices);
    m_tone = choiceBox("cboTone", "Tone", picture::kToneChoices);
    m_tone->setToolTip(QStringLiteral("How much black a grey asks for: as much as its light "
                                      "(true to the picture), or as its screen value (lighter). "
                                      "Floyd-Steinberg and the ordered dithers follow it"));
    m_tone->setEnabled(picture::followsTone(dither()));
    m_invert = named(new QCheckBox(QStringLiteral("&Invert")), "chkImportInvert",
                     QStringLiteral("Invert"));
    m_brightness = named(new QSpinBox, "spnBrightness", QStringLiteral("Brightness"));
    m_brightness->setRange(picture::kMinBrightness, picture::kMaxBrightness);
    explain(m_brightness, QStringLiteral("Makes the picture's light brighter (up to 100: all "
                                         "white) or darker (down to -100: all black), before "
                                         "the threshold or the dither"));
    m_contrast = named(new QSpinBox, "spnContrast", QStringLiteral("Contrast"));
    m_contrast->setRange(picture::kMinContrast, picture::kMaxContrast);
    explain(m_contrast, QStringLiteral("Spreads the picture's light from its middle (up to 100: "
                                       "black or white) or draws it together (down to -100: all "
                                       "the middle grey)"));
    m_gamma = named(new QDoubleSpinBox, "spnGamma", QStringLiteral("Gamma"));
    m_gamma->setRange(picture::kMinGamma, picture::kMaxGamma);
    m_gamma->setDecimals(2);
    m_gamma->setSingleStep(0.1);
    // A gamma of 1 leaves the light as it is (power 1 / 1). Unlike brightness and contrast, whose
    // neutral 0 is the spin box's own start, it has to be set.
    m_gamma->setValue(1.0);
    explain(m_gamma, QStringLiteral("Raises the picture's light to the power 1 / gamma: above 1 "
                                    "the middle tones lighter, below 1 darker"));
    m_buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel),
                      "importButtons");

    auto *thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(m_threshold);
    thresholdRow->addWidget(m_auto);
    thresholdRow->addStretch(1);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(buddyLabel("lblFit", "&Fit", m_fit), m_fit);
    form->addRow(buddyLabel("lblRotate", "&Rotate", m_rotation), m_rotation);
    form->addRow(buddyLabel("lblFlip", "F&lip", m_flip), m_flip);
    form->addRow(buddyLabel("lblBrightness", "&Brightness", m_brightness), m_brightness);
    form->addRow(buddyLabel("lblContrast", "Co&ntrast", m_contrast), m_contrast);
    form->addRow(buddyLabel("lblGamma", "&Gamma", m_gamma), m_gamma);
    form->addRow(buddyLabel("lblThreshold", "&Threshold", m_threshold), thresholdRow);
    form->addRow(QString(), m_slider);
    form->addRow(buddyLabel("lblDither", "&Dither", m_dither), m_dither);
    form->addRow(buddyLabel("lblTone", "T&one", m_tone), m_tone);
    form->addRow(QString(), m_invert);
    auto *column = new QVBoxLayout;
    column->addWidget(m_original);
    column->addWidget(m_originalCaption);
    column->addSpacing(8);
    column->addLayout(form);
    column->addWidget(m_status);
    column->addStretch(1);
    auto *controlsHolder = new QWidget;
    controlsHolder->setLayout(column);
    controlsHolder->setMinimumWidth(240);

    auto *previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_preview, 0, Qt::AlignLeft | Qt::AlignTop);
    previewColumn->addWidget(sizeCaption);
    previewColumn->addWidget(m_cropHint);
    previewColumn->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addLayout(previewColumn);
    body->addSpacing(12);
    body->addWidget(controlsHolder, 1);
    auto *page = new QVBoxLayout(this);
    page->addLayout(body, 1);
    page->addWidget(m_buttons);

    for (QComboBox *box : {m_fit, m_rotation, m_flip})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &ImportDialog::placementChosen);
    connect(m_preview, &LcdPreview::cropMoved, this, &ImportDialog::cropMoved);
    connect(m_threshold, qOverload<int>(&QSpinBox::valueChanged), this,
            &ImportDialog::thresholdEdited);
    // The slider only moves the spin box, whose valueChanged then goes to thresholdEdited(), so a
    // drag and a typed number take the same path.
    connect(m_slider, &QSlider::valueChanged, m_threshold, &QSpinBox::setValue);
    connect(m_auto, &QCheckBox::toggled, this, &ImportDialog::autoToggled);
    connect(m_dither, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ImportDialog::ditherChosen);
    connect(m_tone, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportDialog::render);
    connect(m_invert, &QCheckBox::toggled, this, &ImportDialog::render);
    for (QSpinBox *box : {m_brightness, m_contrast})
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &ImportDialog::lightChanged);
    connect(m_gamma, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &ImportDialog::lightChanged);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Combo boxes are recorded by index, so a kept Choices value fits only tables in the same order.
// The crop position is not part of it.
ImportDialog::Choices ImportDialog::choices() const
{
    Choices c;
    c.fit = m_fit->currentIndex();
    c.rotation = m_rotation->currentIndex();
    c.flip = m_flip->currentIndex();
    c.threshold = m_threshold->value();
    c.autoThreshold = m_auto->isChecked();
    c.dither = m_dither->currentIndex();
    c.tone = m_tone->currentIndex();
    c.invert = m_invert->isChecked();
    c.brightness = m_brightness->value();
    c.contrast = m_contrast->value();
    c.gamma = m_gamma->value();
    return c;
}

void ImportDialog::startWith(const Choices &c)
{
    {
        // Without the blockers, setters that change a value would run their handlers on a mix of
        // old and new choices, and perhaps start a job for it. One placementChosen() at the end
        // does the work once.
        const QSignalBlocker quietFit(m_fit), quietRotation(m_rotation), quietFlip(m_flip),
            quietDither(m_dither), quietTone(m_tone), quietInvert(m_invert),
            quietBrightness(m_brightness), quietContrast(m_contrast), quietGamma(m_gamma);
        m_fit->setCurrentIndex(c.fit);
        m_rotation->setCurrentIndex(c.rotation);
        m_flip->setCurrentIndex(c.flip);
        m_dither->setCurrentIndex(c.dither);
        m_tone->setCurrentIndex(c.tone);
        m_invert->setChecked(c.invert);
        m_brightness->setValue(c.brightness);
        m_contrast->setValue(c.contrast);
        m_gamma->setValue(c.gamma);
    }
    // ditherChosen() was kept quiet above, so the tone box is enabled or disabled here.
    m_tone->setEnabled(picture::followsTone(dither()));
    setTickQuietly(m_auto, c.autoThreshold);
    showThreshold(c.threshold); // the automatic one replaces it while Auto is ticked
    placementChosen();
}

picture::Placement ImportDialog::placement() const
{
    picture::Placement p(chosenIn(picture::kFitChoices, m_fit).fit);
    p.orientation = {chosenIn(picture::kRotationChoices, m_rotation).rotation,
                     chosenIn(picture::kFlipChoices, m_flip).flip};
    // The crop is passed whatever the fit, and a change of fit does not reset it, so it is back
    // when "Fill and crop" is chosen again.
    p.cropAt = m_cropAt;
    return p;
}

picture::Dither ImportDialog::dither() const
{
    return chosenIn(picture::kDitherChoices, m_dither).dither;
}

picture::LightAdjustment ImportDialog::light() const
{
    return {m_brightness->value(), m_contrast->value(), m_gamma->value()};
}

void ImportDialog::lightChanged()
{
    // The light can change the automatic threshold, and render() reads the threshold from the spin
    // box, so this comes first.
    showAutoThreshold();
    render();
}

// Runs when the fit or orientation changes, and again when a background job has delivered. A
// pending answer means the picture has yet to be made: the job's callback hands it to m_source and
// calls this method once more.
void ImportDialog::placementChosen()
{
    const picture::Placement chosen = placement();
    const ImportPicture::Prepared prepared = m_source.prepare(chosen);
    if (prepared.pending) {
        makeInBackground(chosen);
        return;
    }
    // A job for an earlier choice is of no use now that this one is ready. This also ends the busy
    // state before render() decides on OK.
    stopJob();
    m_prepared = prepared;
    const QString error = m_prepared.error;
    m_status->setText(error.isEmpty() ? QString() : QStringLiteral("Error: ") + error);
    m_status->setVisible(!error.isEmpty());
    // The crop can move only if something lies outside the LCD: 256 x 160 on 256 x 128 has 32 rows
    // to spare, an exact 256 x 128 none.
    const bool movable = m_prepared.grey && chosen.fit == picture::Fit::FillCrop &&
                         m_prepared.fitted != m_source.lcd();
    m_preview->setCropMovable(movable);
    m_cropHint->setVisible(movable);
    showAutoThreshold();
    showOriginal();
    render();
}

void ImportDialog::makeInBackground(const picture::Placement &placement)
{
    // The last placement stays on show until this one is made.
    stopJob();
    m_busy.emplace(true);
    // m_result still belongs to the last placement, so it must not be accepted while the new one
    // is being made.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_status->setText(QStringLiteral("Making the picture for this choice..."));
    m_status->show();
    // The callback can run after this method has returned, so it captures the placement by value.
    // m_busy stays set until the placementChosen() it calls reaches stopJob().
    m_job = m_jobs.run<ImportPicture::Made>(this, m_source.work(placement),
                                            [this, placement](const ImportPicture::Made &made) {
                                                m_job.reset();
                                                m_source.take(placement, made);
                                                placementChosen();
                                            });
}

// Raises the flag shared with the job and lets go of it without waiting for the work to end. With
// no job it only clears the busy state.
void ImportDialog::stopJob()
{
    if (m_job)
        *m_job = true;
    m_job.reset();
    m_busy.reset();
}

void ImportDialog::cropMoved(QPoint lcdPixels)
{
    const QSize lcd = m_source.lcd();
    const QSize spare = m_prepared.fitted - lcd;
    if (!m_prepared.grey || isBusy() || (spare.width() <= 0 && spare.height() <= 0))
        return;
    // The crop is kept as a fraction of the spare room, so a move is added in pixels and turned
    // back. With 32 spare rows and an offset of 16, a move of 8 gives 24 / 32 = 0.75; past the
    // edge it is held at 0 or 1.
    const QPoint at = picture::cropOffset(m_prepared.fitted, lcd, m_cropAt) + lcdPixels;
    const auto fraction = [](int offset, int room, double now) {
        // A side with no spare room keeps its old fraction, which avoids a division by zero and
        // leaves the value for a placement that has room there.
        return room > 0 ? std::clamp(double(offset) / room, 0.0, 1.0) : now;
    };
    const QPointF next(fraction(at.x(), spare.width(), m_cropAt.x()),
                       fraction(at.y(), spare.height(), m_cropAt.y()));
    if (next == m_cropAt)
        return;
    m_cropAt = next;
    m_prepared = m_source.prepare(placement());
    showOriginal();
    render();
}

void ImportDialog::ditherChosen()
{
    m_tone->setEnabled(picture::followsTone(dither()));
    showAutoThreshold();
    render();
}

// Reached when the user types a value or moves the slider. Values set by showThreshold() do not
// come here, so an automatic threshold leaves Auto ticked.
void ImportDialog::thresholdEdited(int value)
{
    // An edited threshold is no longer the automatic one.
    setTickQuietly(m_auto, false);
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(value);
    render();
}

void ImportDialog::autoToggled(bool)
{
    // After unticking this does nothing, and the last automatic value stays as the starting point
    // for edits.
    showAutoThreshold();
    render();
}

void ImportDialog::showAutoThreshold()
{
    if (!m_prepared.grey || !m_auto->isChecked())
        return;
    // Tone and invert keep their defaults here, and their handlers go straight to render(); if the
    // threshold came to depend on either, both places would have to change.
    picture::ImportOptions automatic;
    automatic.autoThreshold = true;
    automatic.oneBit.dither = dither();
    automatic.oneBit.light = light();
    showThreshold(picture::thresholdFor(*m_prepared.grey, automatic));
}

void ImportDialog::showThreshold(int value)
{
    // Unblocked, the spin box would call thresholdEdited(), which unticks Auto as if the user had
    // typed the value.
    const QSignalBlocker quietSpin(m_threshold);
    const QSignalBlocker quietSlider(m_slider);
    m_threshold->setValue(value);
    m_slider->setValue(value);
}

void ImportDialog::showOriginal()
{
    const QImage &thumbnail = m_source.thumbnail();
    if (thumbnail.isNull()) {
        m_original->clear();
        m_originalCaption->clear();
        return;
    }
    const picture::Placement chosen = placement();
    QImage shown = turned(thumbnail, chosen.orientation);
    // The part that lands on the LCD, framed.
    if (const QRectF part = partOnLcd(m_prepared, m_source.lcd(), chosen); !part.isEmpty()) {
        // The fractions fit the thumbnail at any size: (0, 0.1, 1, 0.8) on 200 x 125 gives a frame
        // at (0, 12.5), 200 x 100.
        const QRectF frame(part.x() * shown.width(), part.y() * shown.height(),
                           part.width() * shown.width(), part.height() * shown.height());
        QPainter painter(&shown);
        // A thin black line over a wider white one shows on dark and on light pictures.
        painter.setPen(QPen(Qt::white, 3));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
    }
    m_original->setPixmap(QPixmap::fromImage(shown));
    QString text = QStringLiteral("The original picture");
    if (m_source.frameCount() > 1)
        text += QStringLiteral(": the file holds %1 frames (an animation); the first is imported")
                    .arg(m_source.frameCount());
    m_originalCaption->setText(text);
}

void ImportDialog::render()
{
    // Cleared first, so a placement that failed leaves a null result, which disables OK and is
    // what the preview is given.
    m_result = QImage();
    if (m_prepared.grey) {
        picture::OneBitOptions options;
        options.threshold = m_threshold->value();
        options.dither = dither();
        options.tone = chosenIn(picture::kToneChoices, m_tone).tone;
        options.invert = m_invert->isChecked();
        options.light = light();
        m_result = picture::toOneBit(*m_prepared.grey, options);
    }
    // render() also runs while a job is under way, say when Invert is ticked, and OK must stay off
    // then.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_result.isNull() && !isBusy());
    m_preview->showPicture(m_result);
}
