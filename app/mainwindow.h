#pragma once

#include "commdlg.h"
#include "host.h"
#include "lcdcanvas.h"
#include "pacedsender.h"
#include "workspace.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class CanvasView;
class TextBox;
class HelpWindow;
class AboutWindow;
class SendSession;

constexpr std::chrono::milliseconds kPollInterval{50};
// The designed canvas box for 240 x 64 is 244 x 69 screen pixels; shown magnified so
// that LCD pixels are clearly visible, and still fitting a 1280-pixel-wide screen.
constexpr int kBaseBoxWidth = 671;  // 244 x 2.75
constexpr int kBaseBoxHeight = 190; // 69 x 2.75

// The one main window: every control under its own name, the shared workspace fields,
// and one handler per control event. Handlers live in files by subsystem.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Host &host, QWidget *parent = nullptr);
    ~MainWindow() override;

    const Workspace &workspace() const { return m_ws; }
    const canvas::LcdCanvas &lcdCanvas() const { return m_canvas; }
    piclink::SerialPort &serialPort() { return *MSComm1; }
    CommonDialog &commdlg() { return m_commdlg; }
    // The on-screen box of the canvas, as the size handler computed it.
    float boxHeight() const { return m_boxHeight; }
    float boxWidth() const { return m_boxWidth; }
    bool isSending() const { return m_session != nullptr; }

    // Builds the parameter header into paramHead and the transmit window. Returns the
    // failure's description, empty on success.
    QString getparam();
    // Loads a bitmap file: its picture onto the canvas, its rows into pixelRows.
    void fload();
    // Saves the canvas as a one-bit bitmap file.
    void fsave();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // construction (mainwindow_layout.cpp)
    void buildControls();
    void buildMenus();
    void startUp();

    // canvas_handlers.cpp
    void selectSize(int index);
    void canvasPressed(QPointF p);
    void canvasMoved(QPointF p);
    void canvasReleased();
    void penSizeChosen(int index);
    void drawClicked();
    void eraseClicked();
    void clearCanvasClicked();
    void placeTextClicked();
    void fontClicked();
    void loadClicked();
    void showPositionOf(QPointF p);
    void setSizeOptionsEnabled(bool enabled);

    // convert_handlers.cpp
    void convertClicked();
    void matrixOptionClicked();
    void reformatClicked();
    void copyOutputClicked();
    void saveOutputClicked();
    void clearOutputClicked();
    void restoreOutputClicked();

    // link_handlers.cpp
    void portButtonClicked();
    void openPort();
    void closePort();
    void showClosedState();
    void portSettingsChosen(int row);
    void poll();
    void receiveWindowChanged();
    void appendReceived(const QString &text);
    void bufferChosen(int row);
    void delayChosen(int row);
    void waitCharChanged(const QString &text);
    void applyClicked();
    // Sends under the pause rule with the window's progress panel and Cancel.
    piclink::SendReport runPacedSend(const QString &text, const QString &wait,
                                     std::function<std::optional<int>()> delay);
    void sendToLcdClicked();
    void pasteAndSendClicked();
    bool transmitKeyPressed(QKeyEvent *event);
    void openTransmitFileClicked();
    void devicesClicked();
    void updatePortToolTips();
    void setCommLook(const QString &caption, const QColor &background);
    void showOpenLook();
    void showBusyLook();

    // eeprom_handlers.cpp
    void loadModeClicked();
    void displayModeClicked();
    void loadModeChanged(bool ticked);
    void displayModeChanged(bool ticked);
    void uncheckAndNotify(QCheckBox *box);
    void eepromDisplayClicked();
    void setAddressBoxEnabled(bool enabled, const QColor &background);

    // menus.cpp
    void exitClicked();
    void aboutClicked();
    void helpClicked();
    void quickHelpClicked();

    void message(const QString &text);
    void setBusyPointer(bool busy);

    Host &m_host;
    Workspace m_ws;
    canvas::LcdCanvas m_canvas;
    CommonDialog m_commdlg;
    std::unique_ptr<piclink::SerialPort> MSComm1;
    float m_boxHeight = 0;
    float m_boxWidth = 0;
    SendSession *m_session = nullptr; // set while a send runs
    bool m_limitingReceive = false;
    bool m_portFaultReported = false;
    QPointer<HelpWindow> m_help;
    QPointer<AboutWindow> m_about;

    // Controls; each widget's objectName is the control's name (arrays as name_index).
    QGroupBox *Frame8 = nullptr;
    QPushButton *Command11 = nullptr, *Command12 = nullptr, *Command13 = nullptr,
                *Command14 = nullptr;
    QGroupBox *Frame7 = nullptr;
    QPushButton *Command15 = nullptr, *Command16 = nullptr;
    QPushButton *Command4 = nullptr;
    QGroupBox *Frame6 = nullptr;
    CanvasView *Picture1 = nullptr;
    std::array<QRadioButton *, 7> optgrf{};
    QPushButton *Command10 = nullptr, *Command8 = nullptr, *Command9 = nullptr, *Command7 = nullptr,
                *Command6 = nullptr, *Command5 = nullptr, *cmdtext = nullptr, *cmdfont = nullptr,
                *qkhlp = nullptr;
    QLineEdit *pictxt = nullptr;
    QComboBox *Combo1 = nullptr;
    QCheckBox *chkinvert = nullptr;
    QLabel *lblxy = nullptr;
    std::array<QRadioButton *, 2> Option1{};
    QPushButton *cmdDevices = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *cmdcomm = nullptr;
    QLabel *Label2 = nullptr, *comm = nullptr;
    QGroupBox *Frame4 = nullptr;
    QLineEdit *txthead = nullptr, *txtfrmt = nullptr, *txtfoot = nullptr, *txtDelim = nullptr,
              *Text4 = nullptr, *eeprom = nullptr, *xmitdelay = nullptr;
    QPushButton *eepdisp = nullptr;
    QGroupBox *Frame10 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr;
    QGroupBox *Frame5 = nullptr;
    QListWidget *List2 = nullptr, *List3 = nullptr;
    QPushButton *cmdApply = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 2> Option2{};
    QFrame *LCD = nullptr;
    TextBox *Text3 = nullptr, *Text2 = nullptr, *Text1 = nullptr;
    QLabel *lblxmit = nullptr;
    QTimer *Timer1 = nullptr;
    QAction *mnuExit = nullptr, *mnuOpen = nullptr, *mnuAbout = nullptr, *mnuHelp = nullptr;
    // Shown while a send runs.
    QWidget *sendPanel = nullptr;
    QProgressBar *sendProgress = nullptr;
    QLabel *lblSendTime = nullptr;
    QPushButton *cmdCancelSend = nullptr;
};
