#pragma once

#include "app/host/host.h"
#include "app/preview/previewmodel.h"

#include <QWidget>

#include <functional>

class LcdPictureWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "LCD Preview": the picture the output window's text decodes to, drawn as the LCD
// shows it, with one status line under it. It decodes what `source` gives each time it
// is asked to refresh while it is shown, and when it is shown.
class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    using Source = std::function<PreviewInput()>;
    PreviewWindow(Host &host, Source source, QWidget *parent = nullptr);

    const Preview &preview() const { return m_preview; }
    void refresh();
    // Its size, place and colours into the settings (also when it hides or closes).
    void keepSettings();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void decode();
    void showStatus(const QString &status);
    void redraw();
    void savePngClicked();
    void restoreSettings();

    Host &m_host;
    Source m_source;
    Preview m_preview;
    FileDialogSettings m_pngDialog;

    LcdPictureWidget *m_view = nullptr;
    QLabel *m_status = nullptr;
    QComboBox *m_colours = nullptr;
    QCheckBox *m_showDifferences = nullptr;
    QPushButton *m_savePng = nullptr;
};
