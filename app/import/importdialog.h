#pragma once

#include "app/import/importpicture.h"
#include "app/widgets/busypointer.h"
#include "picture/onebit.h"

#include <QDialog>
#include <QImage>
#include <QPointF>

#include <atomic>
#include <memory>
#include <optional>

class LcdPreview;
class PictureJobs;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;

// "Import Picture": the picture at the LCD's size as the LCD will show it, zoomed to
// whole pixels, beside the original picture small, with its fit, rotation and flip,
// brightness, contrast and gamma, threshold (fixed or automatic), dither, tone and
// inversion. The preview follows every
// change at once; with "Fill and crop" a drag on the preview or the arrow keys move the
// crop. A placement whose picture takes a while to make (a JPEG or SVG decoded again, a
// large picture scaled) is made by `jobs` off the window's thread: meanwhile the
// pointer is busy, a line says so, OK waits, the preview shows the last placement, and
// Cancel stops it.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    // What the user chose, each table choice by its index in its table (picture/
    // importchoices.h): the next import starts with the choices of the last.
    struct Choices
    {
        int fit = 0;
        int rotation = 0;
        int flip = 0;
        int threshold = 128;
        bool autoThreshold = true;
        int dither = 0;
        int tone = 0;
        bool invert = false;
        int brightness = 0;
        int contrast = 0;
        double gamma = 1.0;
    };

    ImportDialog(ImportPicture source, PictureJobs &jobs, QWidget *parent = nullptr);
    ~ImportDialog() override;

    // Whether a placement's picture is being made.
    bool isBusy() const { return m_job != nullptr; }

    Choices choices() const;
    // The controls set to the choices, and the preview made anew.
    void startWith(const Choices &choices);

    // The one-bit picture at the LCD's size that the preview shows; null while the
    // picture cannot be read for the chosen fit.
    const QImage &result() const { return m_result; }

private:
    void buildControls();
    picture::Placement placement() const;
    picture::Dither dither() const;
    picture::LightAdjustment light() const;
    void lightChanged();
    void placementChosen();
    void makeInBackground(const picture::Placement &placement);
    void stopJob();
    void cropMoved(QPoint lcdPixels);
    void ditherChosen();
    void thresholdEdited(int value);
    void autoToggled(bool ticked);
    void showAutoThreshold();
    void showThreshold(int value);
    void showOriginal();
    void render();

    ImportPicture m_source;
    PictureJobs &m_jobs;
    std::shared_ptr<std::atomic<bool>> m_job; // stops the placement being made
    std::optional<BusyPointer> m_busy;
    ImportPicture::Prepared m_prepared; // of the chosen placement, kept by m_source
    QPointF m_cropAt{0.5, 0.5};
    QImage m_result;
    int m_zoom = 1; // an LCD pixel is shown as zoom x zoom screen pixels

    LcdPreview *m_preview = nullptr;
    QLabel *m_cropHint = nullptr;
    QLabel *m_original = nullptr;
    QLabel *m_originalCaption = nullptr;
    QLabel *m_status = nullptr;
    QComboBox *m_fit = nullptr;
    QComboBox *m_rotation = nullptr;
    QComboBox *m_flip = nullptr;
    QSpinBox *m_threshold = nullptr;
    QSlider *m_slider = nullptr;
    QCheckBox *m_auto = nullptr;
    QComboBox *m_dither = nullptr;
    QComboBox *m_tone = nullptr;
    QCheckBox *m_invert = nullptr;
    QSpinBox *m_brightness = nullptr;
    QSpinBox *m_contrast = nullptr;
    QDoubleSpinBox *m_gamma = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
