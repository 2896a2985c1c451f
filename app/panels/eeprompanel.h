#pragma once

#include <QObject>
#include <QString>

namespace piclink {
class SerialPort;
class Transmitter;
struct SendReport;
} // namespace piclink
class Host;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The I2C EEPROM modes: "Load" stores the next converted picture at the start
// address, "Display" shows a stored one. Owns the mode (eepromLoad is true exactly in
// load mode) and sends the display command.
class EepromPanel : public QObject
{
    Q_OBJECT
public:
    enum class Mode
    {
        Direct,
        Load,
        Display,
    };

    EepromPanel(Host &host, piclink::SerialPort &port, piclink::Transmitter &transmitter,
                QObject *parent = nullptr);

    // Widgets for the "Output Format" frame: the "I2C Eeprom" frame and the Display
    // button with its label.
    QGroupBox *modesFrame() const { return m_modesFrame; }
    QWidget *displayColumn() const { return m_displayColumn; }

    Mode mode() const { return m_mode; }
    bool eepromLoad() const { return m_mode == Mode::Load; }
    QString startAddress() const;

    // Convert fixes the load mode until the canvas is cleared; Clear frees it again and
    // leaves load mode.
    void lockLoadBox();
    void releaseLoadBox();

    // The display command for the LCD and byte matrix the PIC stores.
    void sendDisplayCommand(bool horizontal, int lcdWidth, int lcdHeight);
    // Why the PIC cannot show a picture of the chosen size and bit order (empty when it
    // can): Display stays greyed with it as the reason.
    void setPicRefusal(const QString &why);

signals:
    void modeChanged(Mode from, Mode to);
    void displayRequested();
    // The command as the transmit window shows it.
    void commandShown(const QString &text);
    void displayFinished();

private:
    void loadBoxChanged();
    void displayBoxChanged();
    void setMode(Mode mode);
    void displayEnded(const piclink::SendReport &report);
    void updateControls();

    Host &m_host;
    piclink::SerialPort &m_port;
    piclink::Transmitter &m_transmitter;
    Mode m_mode = Mode::Direct;
    bool m_loadBoxEnabled = true;
    bool m_modeLeft = false; // the address box turns grey once a mode has been left
    QString m_picRefusal;

    QGroupBox *m_modesFrame = nullptr;
    QCheckBox *m_loadBox = nullptr, *m_displayBox = nullptr;
    QLineEdit *m_startAddressBox = nullptr;
    QWidget *m_displayColumn = nullptr;
    QPushButton *m_display = nullptr;
};
