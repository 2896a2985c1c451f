#pragma once

#include <QString>

class QWidget;

// Tool tips that explain: what a control does, in one line (no full stop at its end), and
// while it is greyed out why, as a sentence behind it, with what to do about it. The tip is also
// the control's accessible description, so assistive technology reads the same; both follow every
// change of the control's enabled state.
void explain(QWidget *control, const QString &does);
// Why the control is greyed out while its owner disables it.
void explainDisabled(QWidget *control, const QString &why);
// Why every control in the area is greyed out while the area is disabled as a whole.
void explainAreaDisabled(QWidget *area, const QString &why);
