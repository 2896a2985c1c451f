#pragma once

#include "app/host/commdlg.h"
#include "app/panels/eeprompanel.h"
#include "app/workspace.h"
#include "common/status.h"

#include <QMainWindow>
#include <QPointer>

class AboutWindow;
class FontTableWindow;
class GuideWindow;
class ByteMatrixPanel;
class CanvasPanel;
class FormatFields;
class HelpWindow;
class Host;
class OutputPanel;
class PicSettingsPanel;
class PortPanel;
class PreviewWindow;
struct PreviewInput;
class SendProgress;
class TransmitPanel;
struct LastSettings;
class QAction;
class QGroupBox;
class QLabel;
namespace canvas {
class LcdCanvas;
}
namespace piclink {
class SerialPort;
class Transmitter;
} // namespace piclink

// The main window: it builds the panels, lays them out, and wires the work flow
// between them in one place. Each panel owns its controls and its state.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Host &host, QWidget *parent = nullptr);
    ~MainWindow() override;

    Workspace workspace() const;
    const canvas::LcdCanvas &lcdCanvas() const;
    piclink::SerialPort &serialPort();
    // The sender of the port, e.g. for a shorter stall limit.
    piclink::Transmitter &transmitter();
    CommonDialog &commdlg() { return m_commdlg; }
    int boxHeight() const;
    int boxWidth() const;
    bool isSending() const;

    // Builds the parameter header into paramHead and the transmit window.
    common::Status getparam();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildLayout();
    void buildMenus();
    void buildStatusBar();
    QSize startSize() const;
    void connectWorkFlow();
    void convert();
    void updatePicRefusal();
    void eepromModeChanged(EepromPanel::Mode from, EepromPanel::Mode to);
    void setLineBusy(bool busy);
    void exitClicked();
    // Asks "Save the drawing before leaving?" when the canvas holds unsaved work; false
    // when the user stays.
    bool readyToLeave();
    // What the end of the run does: the port closed, the settings kept.
    void leave();
    void aboutClicked();
    void helpClicked();
    void guideClicked();
    void fontTableClicked();
    void previewClicked();
    void refreshPreview();
    PreviewInput previewInput() const;
    // What the window remembers of the user between runs (mainwindowsettings.cpp): read
    // at the start, kept at the end and as the user changes it.
    void restoreSettings();
    void startWithLast(const LastSettings &last);
    LastSettings lastSettings() const;
    void keepSettings();
    void keepOutputChoices();
    void startWithLastToggled(bool ticked);

    Host &m_host;
    CommonDialog m_commdlg;
    PortPanel *m_port;
    CanvasPanel *m_canvas;
    ByteMatrixPanel *m_matrix;
    FormatFields *m_format;
    OutputPanel *m_output;
    PicSettingsPanel *m_pic;
    EepromPanel *m_eeprom;
    TransmitPanel *m_transmit;
    SendProgress *m_progress;
    QGroupBox *m_sendFrame = nullptr;
    QList<QWidget *> m_lockedWhileSending;
    QPointer<HelpWindow> m_help;
    QPointer<AboutWindow> m_about;
    QPointer<PreviewWindow> m_preview;
    QPointer<GuideWindow> m_guide;
    QPointer<FontTableWindow> m_fontTable;
    QAction *m_startWithLast = nullptr;
    QLabel *m_convertSource = nullptr;
    bool m_leaving = false; // Exit was answered: the close that follows asks nothing
    // What made the bytes in the output window: the loaded file's rows (a load text, a
    // horizontal Convert of the file's picture) or the canvas, and "Load inverted" in
    // the rows.
    bool m_bytesFromFile = true;
    bool m_bytesOneIsBlack = true;
};
