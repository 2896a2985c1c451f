/*
 * Keeps the settings of the PIC link: buffer size, delay and wait text in fields that follow their
 * controls, and the transmit delay as text in its box. A click, typed text or one of the choose
 * and set methods changes the control, and the control's signal updates the field, so user and
 * code share one path. Apply reads the controls once more and shows the values in a message.
 */
#include "app/panels/picsettingspanel.h"

#include "app/host/host.h"
#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "common/characters.h"
#include "common/choicelist.h"
#include "convert/byteconvert.h"
#include "link/picprotocol.h"
#include "link/transmitdelay.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <limits>

PicSettingsPanel::PicSettingsPanel(Host &host, QWidget *parent)
    : QGroupBox(QStringLiteral("I/O"), parent), m_host(host)
{
    setObjectName(QStringLiteral("Frame5"));
    setAccessibleName(title());
    m_buffers = listBox("List2", common::numberTexts(piclink::kPicBuffers), "PIC Buffer", 4,
                        QStringLiteral("128"));
    m_delays = listBox("List3", common::numberTexts(piclink::kPicDelays), "PIC Delay(ms)", 4,
                       QStringLiteral("100"));
    m_transmitDelay = lineEdit("xmitdelay", "", "Xmit Delay(ms)");
    // The value stays text: transmitDelayText() returns it exactly as typed, so a caller that
    // needs a number has to parse it.
    m_transmitDelay->setText(piclink::defaultTransmitDelayText(false));
    m_apply = button("cmdApply", "Apply");
    explain(m_buffers, QStringLiteral("The PIC's buffer: the characters sent between two wait "
                                      "characters"));
    explain(m_delays, QStringLiteral("The PIC's delay in milliseconds, told to it in the parameter "
                                     "header"));
    explain(m_transmitDelay, QStringLiteral("The pause before every wait character of a send, in "
                                            "milliseconds"));
    explain(m_apply, QStringLiteral("Take the PIC buffer, PIC delay and wait characters, and show "
                                    "the settings now"));
    auto *bufferLabel = label("Label7", "PIC Buffer");
    bufferLabel->setBuddy(m_buffers);
    auto *delayLabel = label("Label8", "PIC Delay(ms)");
    delayLabel->setBuddy(m_delays);
    auto *xmitLabel = label("Label11", "Xmit Delay(ms)");
    xmitLabel->setBuddy(m_transmitDelay);
    auto *layout = new QGridLayout(this);
    layout->addWidget(bufferLabel, 0, 0);
    layout->addWidget(delayLabel, 0, 1);
    layout->addWidget(m_buffers, 1, 0);
    layout->addWidget(m_delays, 1, 1);
    layout->addWidget(xmitLabel, 2, 0);
    layout->addWidget(m_transmitDelay, 2, 1);
    layout->addWidget(m_apply, 3, 0, 1, 2);

    // The wait box does not go into this frame's grid; waitColumn() hands it out together with its
    // caption to be placed elsewhere.
    m_waitText = lineEdit("Text4", "]", "Wait Chr");
    m_waitText->setMaxLength(
        std::numeric_limits<int>::max()); // the wait text has no limit of its own
    m_waitColumn = captionAbove(label("Label9", "Wait Chr"), m_waitText);
    explain(m_waitText, QStringLiteral("The wait character(s) before every chunk of the PIC text: "
                                       "the PIC answers when it is ready for the next"));

    // The fields follow their controls at once; selecting the start-up items below runs
    // these, so fields and lists agree from the start.
    connect(m_buffers, &QListWidget::currentRowChanged, this, [this](int row) {
        // An empty selection arrives as row -1 and gives no item; the field then keeps its last
        // value.
        if (QListWidgetItem *item = m_buffers->item(row))
            m_picBuffer = qint16(item->text().toInt());
    });
    connect(m_delays, &QListWidget::currentRowChanged, this, [this](int row) {
        if (QListWidgetItem *item = m_delays->item(row))
            m_picDelay = qint16(item->text().toInt());
    });
    connect(m_waitText, &QLineEdit::textChanged, this, [this](const QString &t) {
        // Stored before the signal goes out, so a listener that calls waitChar() gets the new
        // text.
        m_waitChar = t;
        emit waitCharChanged(t);
    });
    connect(m_apply, &QPushButton::clicked, this, &PicSettingsPanel::applyClicked);
    // Rows count from 0, so these are the fifth buffer size and the second delay. Their handlers
    // replace the fields' initial 32 and 10 with the numbers of these items.
    m_buffers->setCurrentRow(4);
    m_delays->setCurrentRow(1);
}

// Trims a copy: the box and waitChar() keep their blanks, so the two results differ when the text
// begins or ends with one.
QString PicSettingsPanel::trimmedWaitText() const
{
    return common::trimBlanks(m_waitText->text());
}

QString PicSettingsPanel::transmitDelayText() const
{
    return m_transmitDelay->text();
}

void PicSettingsPanel::setTransmitDelayText(const QString &text)
{
    m_transmitDelay->setText(text);
}

namespace {
// Finds the item by its decimal text; MatchExactly keeps 12 from matching 128. Selecting the item
// makes the list report a new row, whose handler stores the number. A value that is not in the
// list leaves both selection and field unchanged.
void chooseItem(QListWidget *list, int value)
{
    const QList<QListWidgetItem *> found =
        list->findItems(QString::number(value), Qt::MatchExactly);
    if (!found.isEmpty())
        list->setCurrentItem(found.first());
}
} // namespace

// Leaves m_picBuffer to the row handler. If the item is already current no signal comes, but the
// field then holds its value already.
void PicSettingsPanel::choosePicBuffer(int characters)
{
    chooseItem(m_buffers, characters);
}

void PicSettingsPanel::choosePicDelay(int ms)
{
    chooseItem(m_delays, ms);
}

void PicSettingsPanel::setWaitText(const QString &text)
{
    // Fires textChanged when the text differs, so m_waitChar and waitCharChanged() follow as they
    // do for typing; setting the same text again does nothing.
    m_waitText->setText(text);
}

void PicSettingsPanel::applyClicked()
{
    m_waitChar = m_waitText->text(); // the box's every change has set it already
    // A list without a current item leaves its field as it is, and the message then shows the
    // earlier number.
    if (QListWidgetItem *item = m_buffers->currentItem())
        m_picBuffer = qint16(item->text().toInt());
    if (QListWidgetItem *item = m_delays->currentItem())
        m_picDelay = qint16(item->text().toInt());
    // Buffer, delay and wait text come from the fields, the transmit delay straight from its box,
    // since no field holds it.
    const QStringList lines = {
        QStringLiteral("Settings Now"), QStringLiteral("Buffer:%1").arg(m_picBuffer),
        QStringLiteral("Delay:%1").arg(m_picDelay), QStringLiteral("Wait Char(s): ") + m_waitChar,
        QStringLiteral("Xmit Delay:") + m_transmitDelay->text()};
    m_host.message(window(), lines.join(QStringLiteral("\n\r")));
}
