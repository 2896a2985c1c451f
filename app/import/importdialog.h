#pragma once

#include "app/import/importpicture.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QSlider;
class QSpinBox;

// "Import Picture": the picture at the LCD's size as the LCD will show it, zoomed to
// whole pixels, with its fit, threshold (fixed or automatic), dither and inversion. The
// preview follows every change at once.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ImportDialog(ImportPicture source, QWidget *parent = nullptr);

    // The one-bit picture at the LCD's size that the preview shows; null while the
    // picture cannot be read for the chosen fit.
    const QImage &result() const { return m_result; }

private:
    void buildControls();
    void fitChosen();
    void thresholdEdited(int value);
    void autoToggled(bool ticked);
    void showThreshold(int value);
    void render();

    ImportPicture m_source;
    const picture::GreyPicture *m_grey = nullptr; // of the chosen fit, kept by m_source
    QImage m_result;
    int m_zoom = 1; // an LCD pixel is shown as zoom x zoom screen pixels

    QLabel *m_preview = nullptr;
    QLabel *m_status = nullptr;
    QComboBox *m_fit = nullptr;
    QSpinBox *m_threshold = nullptr;
    QSlider *m_slider = nullptr;
    QCheckBox *m_auto = nullptr;
    QComboBox *m_dither = nullptr;
    QCheckBox *m_invert = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
