#include "app/import/importdialog.h"

#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"
#include "common/choicelist.h"
#include "picture/importchoices.h"
#include "picture/onebit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The preview's largest area on screen: room for 256 x 128 three times as large.
constexpr int kPreviewWidth = 768;
constexpr int kPreviewHeight = 384;

QLabel *caption(const char *name, const char *text, QWidget *buddy)
{
    QLabel *l = label(name, text);
    l->setBuddy(buddy);
    return l;
}

// The table's entry of the combo box's chosen item.
template <typename Table> const auto &chosenIn(const Table &table, const QComboBox *box)
{
    return table[std::size_t(std::clamp(box->currentIndex(), 0, int(table.size()) - 1))];
}

int zoomFor(QSize lcd)
{
    if (lcd.isEmpty())
        return 1;
    return std::max(1, std::min(kPreviewWidth / lcd.width(), kPreviewHeight / lcd.height()));
}

} // namespace

ImportDialog::ImportDialog(ImportPicture source, QWidget *parent)
    : QDialog(parent), m_source(std::move(source)), m_zoom(zoomFor(m_source.lcd()))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import Picture"));
    setModal(true);
    buildControls();
    fitChosen();
}

void ImportDialog::buildControls()
{
    const QSize lcd = m_source.lcd();
    m_preview = named(new QLabel, "picImportPreview", QStringLiteral("Import preview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_preview->setLineWidth(1);
    m_preview->setFixedSize(lcd * m_zoom + QSize(2, 2));
    auto *sizeCaption = label("lblImportSize", "");
    sizeCaption->setText(QStringLiteral("%1 x %2 LCD pixels, shown %3 times as large")
                             .arg(lcd.width())
                             .arg(lcd.height())
                             .arg(m_zoom));
    m_status = label("lblImportStatus", "");
    m_status->setWordWrap(true);
    m_status->hide();

    m_fit = named(new QComboBox, "cboFit", QStringLiteral("Fit"));
    m_fit->addItems(common::textsOf(picture::kFitChoices, &picture::FitChoice::caption));
    m_threshold = named(new QSpinBox, "spnThreshold", QStringLiteral("Threshold"));
    m_threshold->setRange(0, 255);
    m_threshold->setToolTip(QStringLiteral("Without dither a pixel is black when its grey level is "
                                           "below this; with dither it moves the middle grey"));
    m_slider = named(new QSlider(Qt::Horizontal), "sldThreshold", QStringLiteral("Threshold"));
    m_slider->setRange(0, 255);
    m_slider->setPageStep(16);
    m_auto =
        named(new QCheckBox(QStringLiteral("&Auto")), "chkAuto", QStringLiteral("Auto threshold"));
    m_auto->setToolTip(QStringLiteral("Chooses the threshold that best splits dark from light"));
    m_auto->setChecked(true);
    m_dither = named(new QComboBox, "cboDither", QStringLiteral("Dither"));
    m_dither->addItems(common::textsOf(picture::kDitherChoices, &picture::DitherChoice::caption));
    m_invert = named(new QCheckBox(QStringLiteral("&Invert")), "chkImportInvert",
                     QStringLiteral("Invert"));
    m_buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel),
                      "importButtons");

    auto *thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(m_threshold);
    thresholdRow->addWidget(m_auto);
    thresholdRow->addStretch(1);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(caption("lblFit", "&Fit", m_fit), m_fit);
    form->addRow(caption("lblThreshold", "&Threshold", m_threshold), thresholdRow);
    form->addRow(QString(), m_slider);
    form->addRow(caption("lblDither", "&Dither", m_dither), m_dither);
    form->addRow(QString(), m_invert);
    auto *column = new QVBoxLayout;
    column->addLayout(form);
    column->addWidget(m_status);
    column->addStretch(1);
    auto *controlsHolder = new QWidget;
    controlsHolder->setLayout(column);
    controlsHolder->setMinimumWidth(240);

    auto *previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_preview, 0, Qt::AlignLeft | Qt::AlignTop);
    previewColumn->addWidget(sizeCaption);
    previewColumn->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addLayout(previewColumn);
    body->addSpacing(12);
    body->addWidget(controlsHolder, 1);
    auto *page = new QVBoxLayout(this);
    page->addLayout(body, 1);
    page->addWidget(m_buttons);

    connect(m_fit, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportDialog::fitChosen);
    connect(m_threshold, qOverload<int>(&QSpinBox::valueChanged), this,
            &ImportDialog::thresholdEdited);
    connect(m_slider, &QSlider::valueChanged, m_threshold, &QSpinBox::setValue);
    connect(m_auto, &QCheckBox::toggled, this, &ImportDialog::autoToggled);
    connect(m_dither, qOverload<int>(&QComboBox::currentIndexChanged), this, &ImportDialog::render);
    connect(m_invert, &QCheckBox::toggled, this, &ImportDialog::render);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ImportDialog::fitChosen()
{
    const ImportPicture::Prepared prepared =
        m_source.prepare(chosenIn(picture::kFitChoices, m_fit).fit);
    m_grey = prepared.grey;
    m_status->setText(prepared.error.isEmpty() ? QString()
                                               : QStringLiteral("Error: ") + prepared.error);
    m_status->setVisible(!prepared.error.isEmpty());
    if (m_grey && m_auto->isChecked())
        showThreshold(picture::otsuThreshold(*m_grey));
    render();
}

void ImportDialog::thresholdEdited(int value)
{
    // An edited threshold is no longer the automatic one.
    setTickQuietly(m_auto, false);
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(value);
    render();
}

void ImportDialog::autoToggled(bool ticked)
{
    if (ticked && m_grey)
        showThreshold(picture::otsuThreshold(*m_grey));
    render();
}

void ImportDialog::showThreshold(int value)
{
    const QSignalBlocker quietSpin(m_threshold);
    const QSignalBlocker quietSlider(m_slider);
    m_threshold->setValue(value);
    m_slider->setValue(value);
}

void ImportDialog::render()
{
    m_result = QImage();
    if (m_grey) {
        picture::OneBitOptions options;
        options.threshold = m_threshold->value();
        options.dither = chosenIn(picture::kDitherChoices, m_dither).dither;
        options.invert = m_invert->isChecked();
        m_result = picture::toOneBit(*m_grey, options);
    }
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_result.isNull());
    if (m_result.isNull()) {
        m_preview->clear();
        return;
    }
    m_preview->setPixmap(QPixmap::fromImage(
        m_result.scaled(m_result.size() * m_zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}
