#pragma once

#include "link/portmap.h"

#include <QDialog>

class QComboBox;

// Lets the user say which device is "Com1" and which "Com2": each an editable list of
// the ports the system lists, with their descriptions, that also takes a typed path.
class DevicesDialog : public QDialog
{
    Q_OBJECT
public:
    DevicesDialog(const QList<piclink::PortInfo> &ports, const piclink::PortMap &current,
                  QWidget *parent = nullptr);

    // The device chosen for port 1 or 2.
    QString device(int number) const;

private:
    QComboBox *m_boxes[2];
};
