#pragma once

#include <QGroupBox>

#include <array>

class QCheckBox;
class QFrame;
class QRadioButton;

// The "Byte Matrix" frame: vertical bytes for a KS0108 or horizontal bytes for a
// T6963C and SED1330, and "Swap bits in each byte" for the other bit order of source
// text. Owns matrixMode; the controller label shows for horizontal.
class ByteMatrixPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit ByteMatrixPanel(QWidget *parent = nullptr);

    // 0 vertical (KS0108), 1 horizontal (T6963C, SED1330).
    qint16 matrixMode() const { return m_matrixMode; }
    bool horizontal() const { return m_matrixMode == 1; }
    // As a click on the option does.
    void chooseHorizontal(bool horizontal);
    // Horizontal bytes with the left pixel in bit 0, vertical ones with the top pixel in
    // bit 7.
    bool swapBits() const;
    void setSwapBits(bool swap);

signals:
    // The matrix or the bit order changed.
    void matrixModeChanged(qint16 mode);

private:
    void optionChosen();

    qint16 m_matrixMode = 1;
    std::array<QRadioButton *, 2> m_matrixOptions{};
    QFrame *m_controllerFrame = nullptr;
    QCheckBox *m_swapBits = nullptr;
};
