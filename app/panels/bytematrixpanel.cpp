#include "app/panels/bytematrixpanel.h"

#include "app/widgets/namedcontrols.h"
#include "app/widgets/userchoice.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

ByteMatrixPanel::ByteMatrixPanel(QWidget *parent) : QGroupBox(QStringLiteral("Byte Matrix"), parent)
{
    setObjectName(QStringLiteral("Frame1"));
    setAccessibleName(title());
    Option2[0] = named(new QRadioButton(QStringLiteral("Vertical KS0108")), "Option2_0",
                       QStringLiteral("Vertical KS0108"));
    Option2[1] = named(new QRadioButton(QStringLiteral("Horizontal")), "Option2_1",
                       QStringLiteral("Horizontal"));
    Option2[1]->setChecked(true);
    LCD = named(new QFrame, "LCD");
    QSizePolicy keepSpace = LCD->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true); // the frame keeps its size while "Vertical" hides it
    LCD->setSizePolicy(keepSpace);
    auto *lcdLayout = new QVBoxLayout(LCD);
    lcdLayout->setContentsMargins(16, 0, 0, 0);
    lcdLayout->addWidget(label("Label1", "T6963C and SED1330"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Option2[0]);
    layout->addWidget(Option2[1]);
    layout->addWidget(LCD);
    layout->addStretch(1);
    for (QRadioButton *option : Option2)
        onUserChoice(option, [this] { optionChosen(); });
}

void ByteMatrixPanel::optionChosen()
{
    // Whichever option was clicked, the state of "Vertical KS0108" decides.
    const bool vertical = Option2[0]->isChecked();
    m_matrixMode = vertical ? 0 : 1;
    LCD->setVisible(!vertical);
    emit matrixModeChanged(m_matrixMode);
}
