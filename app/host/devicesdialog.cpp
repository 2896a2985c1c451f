/*
 * Offers two editable lists of serial ports and reports which device each of them names. The
 * constructor fills both lists with the same ports and preselects the devices of the current map.
 * The dialog changes nothing itself: after it has been accepted, the caller reads the choice
 * through device().
 */
#include "app/host/devicesdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

DevicesDialog::DevicesDialog(const QList<piclink::PortInfo> &ports, const piclink::PortMap &current,
                             QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDevices"));
    setWindowTitle(QStringLiteral("Serial Devices"));
    auto *form = new QFormLayout(this);
    for (int i = 0; i < 2; ++i) {
        auto *box = new QComboBox;
        box->setEditable(true);
        // A typed path stays in the edit field and is not added to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        const QString caption = QStringLiteral("Com%1 device").arg(i + 1);
        box->setObjectName(QStringLiteral("cboCom%1").arg(i + 1));
        box->setAccessibleName(caption);
        for (const piclink::PortInfo &port : ports) {
            const QString shown =
                port.description.isEmpty()
                    ? port.device
                    : QStringLiteral("%1 (%2)").arg(port.device, port.description);
            // The item shows the description but carries the bare device as its data; both the
            // preselection and device() rely on that.
            box->addItem(shown, port.device);
        }
        // Wide enough for the longest name it lists or holds, /dev/serial/by-id/... too.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Port numbers start at 1, the boxes at 0.
        const QString device = current.device(i + 1);
        int widest = box->fontMetrics().horizontalAdvance(device);
        for (int item = 0; item < box->count(); ++item)
            widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(item)));
        // The text width alone is not enough: the frame on both sides, the arrow and a small
        // margin come on top.
        box->setMinimumWidth(widest + box->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth) * 2 +
                             box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16);
        // A device that is in the map but not listed now, such as an unplugged adapter, is shown
        // as typed text and so kept.
        const int at = box->findData(device);
        if (at >= 0)
            box->setCurrentIndex(at);
        else
            box->setEditText(device);
        m_boxes[i] = box;
        form->addRow(caption, box);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Numbers other than 1 and 2 give an empty string.
QString DevicesDialog::device(int number) const
{
    if (number != 1 && number != 2)
        return {};
    const QComboBox *box = m_boxes[number - 1];
    const QString typed = box->currentText().trimmed();
    // A listed port shows "device (description)"; take the device it stands for.
    const int at = box->findText(typed);
    if (at >= 0)
        return box->itemData(at).toString();
    return typed;
}
