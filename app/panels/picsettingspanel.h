#pragma once

#include <QGroupBox>

class Host;
class QLineEdit;
class QListWidget;
class QPushButton;

// The PIC's side of the exchange: the "I/O" frame (PIC buffer, PIC delay, transmit
// delay, Apply) and the wait text. Owns picBuffer, picDelay and waitChar; the
// transmit delay stays in its box as typed.
class PicSettingsPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit PicSettingsPanel(Host &host, QWidget *parent = nullptr);

    // The "Wait Chr" box and its label, for the "Output Format" frame.
    QWidget *waitColumn() const { return m_waitColumn; }

    qint16 picBuffer() const { return m_picBuffer; }
    qint16 picDelay() const { return m_picDelay; }
    const QString &waitChar() const { return m_waitChar; }
    // The wait text as Paste and Send takes it: without blanks at either end.
    QString trimmedWaitText() const;
    QString transmitDelayText() const;
    void setTransmitDelayText(const QString &text);
    // As choosing the item or typing the text does; a value not offered changes nothing.
    void choosePicBuffer(int characters);
    void choosePicDelay(int ms);
    void setWaitText(const QString &text);

signals:
    void waitCharChanged(const QString &waitChar);

private:
    void applyClicked();

    Host &m_host;
    qint16 m_picBuffer = 32;
    qint16 m_picDelay = 10;
    QString m_waitChar = QStringLiteral("]");

    QWidget *m_waitColumn = nullptr;
    QListWidget *m_buffers = nullptr, *m_delays = nullptr;
    QLineEdit *m_transmitDelay = nullptr, *m_waitText = nullptr;
    QPushButton *m_apply = nullptr;
};
