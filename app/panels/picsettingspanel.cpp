#include "app/panels/picsettingspanel.h"

#include "app/host/host.h"
#include "app/widgets/namedcontrols.h"
#include "common/characters.h"
#include "convert/byteconvert.h"
#include "link/picprotocol.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <limits>

namespace {
QStringList numbers(const QList<int> &values)
{
    QStringList items;
    for (int v : values)
        items << QString::number(v);
    return items;
}
} // namespace

PicSettingsPanel::PicSettingsPanel(Host &host, QWidget *parent)
    : QGroupBox(QStringLiteral("I/O"), parent), m_host(host)
{
    setObjectName(QStringLiteral("Frame5"));
    setAccessibleName(title());
    List2 = listBox("List2", numbers(piclink::kPicBuffers), "PIC Buffer", 4, QStringLiteral("128"));
    List3 =
        listBox("List3", numbers(piclink::kPicDelays), "PIC Delay(ms)", 4, QStringLiteral("100"));
    xmitdelay = lineEdit("xmitdelay", "20", "Xmit Delay(ms)");
    cmdApply = button("cmdApply", "Apply");
    auto *bufferLabel = label("Label7", "PIC Buffer");
    bufferLabel->setBuddy(List2);
    auto *delayLabel = label("Label8", "PIC Delay(ms)");
    delayLabel->setBuddy(List3);
    auto *xmitLabel = label("Label11", "Xmit Delay(ms)");
    xmitLabel->setBuddy(xmitdelay);
    auto *layout = new QGridLayout(this);
    layout->addWidget(bufferLabel, 0, 0);
    layout->addWidget(delayLabel, 0, 1);
    layout->addWidget(List2, 1, 0);
    layout->addWidget(List3, 1, 1);
    layout->addWidget(xmitLabel, 2, 0);
    layout->addWidget(xmitdelay, 2, 1);
    layout->addWidget(cmdApply, 3, 0, 1, 2);

    Text4 = lineEdit("Text4", "]", "Wait Chr");
    Text4->setMaxLength(std::numeric_limits<int>::max()); // the wait text has no limit of its own
    m_waitColumn = captionAbove(label("Label9", "Wait Chr"), Text4);

    // The fields follow their controls at once; selecting the start-up items below runs
    // these, so fields and lists agree from the start.
    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (QListWidgetItem *item = List2->item(row))
            m_picBuffer = qint16(item->text().toInt());
    });
    connect(List3, &QListWidget::currentRowChanged, this, [this](int row) {
        if (QListWidgetItem *item = List3->item(row))
            m_picDelay = qint16(item->text().toInt());
    });
    connect(Text4, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_waitChar = t;
        emit waitCharChanged(t);
    });
    connect(cmdApply, &QPushButton::clicked, this, &PicSettingsPanel::applyClicked);
    List2->setCurrentRow(4);
    List3->setCurrentRow(1);
}

QString PicSettingsPanel::trimmedWaitText() const
{
    return common::trimBlanks(Text4->text());
}

QString PicSettingsPanel::transmitDelayText() const
{
    return xmitdelay->text();
}

void PicSettingsPanel::setTransmitDelayText(const QString &text)
{
    xmitdelay->setText(text);
}

void PicSettingsPanel::applyClicked()
{
    m_waitChar = Text4->text(); // the box's every change has set it already
    if (QListWidgetItem *item = List2->currentItem())
        m_picBuffer = qint16(item->text().toInt());
    if (QListWidgetItem *item = List3->currentItem())
        m_picDelay = qint16(item->text().toInt());
    const QStringList lines = {
        QStringLiteral("Settings Now"), QStringLiteral("Buffer:%1").arg(m_picBuffer),
        QStringLiteral("Delay:%1").arg(m_picDelay), QStringLiteral("Wait Char(s): ") + m_waitChar,
        QStringLiteral("Xmit Delay:") + xmitdelay->text()};
    m_host.message(window(), lines.join(QStringLiteral("\n\r")));
}
