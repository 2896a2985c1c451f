/*
 * Two radio buttons choose how picture pixels are grouped into bytes, and a check box chooses the
 * bit order within each byte. A click on an option and a call of chooseHorizontal both end in
 * optionChosen, which derives the mode from the buttons, shows or hides the controller label and
 * then emits matrixModeChanged. A change of the bit order emits the same signal with the mode
 * unchanged, so a listener has to ask swapBits for the other half of the state.
 */
#include "app/panels/bytematrixpanel.h"

#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

ByteMatrixPanel::ByteMatrixPanel(QWidget *parent) : QGroupBox(QStringLiteral("Byte Matrix"), parent)
{
    setObjectName(QStringLiteral("Frame1"));
    setAccessibleName(title());
    // The index of an option is also its mode number: 0 vertical, 1 horizontal. chooseHorizontal
    // relies on this order.
    m_matrixOptions[0] = named(new QRadioButton(QStringLiteral("Vertical KS0108")), "Option2_0",
                               QStringLiteral("Vertical KS0108"));
    m_matrixOptions[1] = named(new QRadioButton(QStringLiteral("Horizontal")), "Option2_1",
                               QStringLiteral("Horizontal"));
    // Has to agree with the starting value 1 of m_matrixMode, since no handler is connected yet
    // that would bring the two together.
    m_matrixOptions[1]->setChecked(true);
    explain(
        m_matrixOptions[0],
        QStringLiteral("Vertical bytes, 8 pixels of a column each, from the canvas: for a KS0108"));
    explain(m_matrixOptions[1], QStringLiteral("Horizontal bytes, 8 pixels of a row each, from the "
                                               "loaded file: for a T6963C or SED1330"));
    m_controllerFrame = named(new QFrame, "LCD");
    QSizePolicy keepSpace = m_controllerFrame->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true); // the frame keeps its size while "Vertical" hides it
    m_controllerFrame->setSizePolicy(keepSpace);
    auto *lcdLayout = new QVBoxLayout(m_controllerFrame);
    lcdLayout->setContentsMargins(16, 0, 0, 0);
    lcdLayout->addWidget(label("Label1", "T6963C and SED1330"));
    m_swapBits = named(new QCheckBox(QStringLiteral("Swap bits in each byte")), "chkSwapBits");
    explain(m_swapBits, QStringLiteral("The other bit order: horizontal bytes with the left pixel "
                                       "in bit 0 (XBM, u8g2), vertical bytes with the top pixel "
                                       "in bit 7; for source text, not for the PIC"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_matrixOptions[0]);
    layout->addWidget(m_matrixOptions[1]);
    layout->addWidget(m_controllerFrame);
    layout->addWidget(m_swapBits);
    layout->addStretch(1);
    for (QRadioButton *option : m_matrixOptions)
        onUserChoice(option, [this] { optionChosen(); });
    tabToChosenOption({m_matrixOptions[0], m_matrixOptions[1]});
    connect(m_swapBits, &QCheckBox::toggled, this,
            [this] { emit matrixModeChanged(m_matrixMode); });
}

bool ByteMatrixPanel::swapBits() const
{
    return m_swapBits->isChecked();
}

void ByteMatrixPanel::setSwapBits(bool swap)
{
    // A value equal to the present tick emits nothing, because toggled fires on a change alone.
    m_swapBits->setChecked(swap);
}

void ByteMatrixPanel::chooseHorizontal(bool horizontal)
{
    // The tick is set quietly and the handler then called by hand, so listeners hear of the choice
    // once, even when the option was already ticked.
    setTickQuietly(m_matrixOptions[horizontal ? 1 : 0], true);
    optionChosen();
}

void ByteMatrixPanel::optionChosen()
{
    // Whichever option was clicked, the state of "Vertical KS0108" decides.
    const bool vertical = m_matrixOptions[0]->isChecked();
    m_matrixMode = vertical ? 0 : 1;
    m_controllerFrame->setVisible(!vertical);
    emit matrixModeChanged(m_matrixMode);
}
