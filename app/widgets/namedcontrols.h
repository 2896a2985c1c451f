#pragma once

#include <QString>
#include <QStringList>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class QWidget;

// Named controls: every control the user works with carries its own name as its
// objectName, and an accessible name where its caption does not say what it is.
template <typename W> W *named(W *widget, const char *name, const QString &accessible = {})
{
    widget->setObjectName(QLatin1String(name));
    if (!accessible.isEmpty())
        widget->setAccessibleName(accessible);
    return widget;
}

QPushButton *button(const char *name, const char *caption);
// A frame with a caption; assistive technology announces it by that caption (and not by
// the caption of the frame around it), also after setGroupTitle.
QGroupBox *group(const char *name, const QString &title);
void setGroupTitle(QGroupBox *group, const QString &title);
QLabel *label(const char *name, const char *caption);
// A caption label that names `control` for assistive technology (its buddy).
QLabel *buddyLabel(const char *name, const char *caption, QWidget *control);
QLineEdit *lineEdit(const char *name, const char *text, const char *accessible);
// A list box of fixed height for `rows` items, as wide as `widest` and a scroll bar.
QListWidget *listBox(const char *name, const QStringList &items, const char *accessible, int rows,
                     const QString &widest);
// Fixes a label to the size of the widest text it will show: a change of its text while
// the user works then moves nothing and lays out nothing.
void fitToWidestText(QLabel *label, const QString &widest);
// A caption label and the control it names, side by side.
QHBoxLayout *labelled(QLabel *caption, QWidget *control);
// A caption label above the control it names, in a widget of their own with no margins.
QWidget *captionAbove(QLabel *caption, QWidget *control);
