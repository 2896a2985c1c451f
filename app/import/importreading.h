#pragma once

#include "app/widgets/busypointer.h"

#include <QDialog>
#include <QTimer>

#include <optional>

class QLabel;

// What the window shows while a picture is read for the import dialog: the busy pointer
// at once and, should the reading last, a box saying what is read, with a Cancel. The
// window keeps answering all the while. Cancel (or Esc) tells cancelled(); the box and
// the pointer go.
class ImportReading : public QDialog
{
    Q_OBJECT
public:
    explicit ImportReading(QWidget *parent);

    // The reading of `what` (a file name, "the picture") begins.
    void begin(const QString &what);
    // The reading is over (done or stopped).
    void end();
    bool isReading() const { return m_busy.has_value(); }

    void reject() override;

signals:
    void cancelled();

private:
    QTimer m_showLater;
    std::optional<BusyPointer> m_busy;
    QLabel *m_text = nullptr;
};
