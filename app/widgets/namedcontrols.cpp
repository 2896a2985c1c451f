/*
 * Builds the form controls of the windows, each with an object name to find it by and, where
 * needed, a name for assistive technology. The makers pass their new widget through named() or set
 * the names themselves, and return it without a parent; the layout helpers join a caption to its
 * control and make it the caption's buddy.
 */
#include "app/widgets/namedcontrols.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QPushButton *button(const char *name, const char *caption)
{
    // The caption may be padded with spaces to widen the button; the accessible name goes without
    // them.
    auto *b = named(new QPushButton(QString::fromLatin1(caption)), name,
                    QString::fromLatin1(caption).trimmed());
    // In a dialog, push buttons are auto-default, and Enter could press one.
    b->setAutoDefault(false);
    return b;
}

QGroupBox *group(const char *name, const QString &title)
{
    auto *box = new QGroupBox;
    box->setObjectName(QLatin1String(name));
    setGroupTitle(box, title);
    return box;
}

void setGroupTitle(QGroupBox *group, const QString &title)
{
    group->setTitle(title);
    group->setAccessibleName(title);
}

QLabel *label(const char *name, const char *caption)
{
    return named(new QLabel(QString::fromLatin1(caption)), name);
}

QLabel *buddyLabel(const char *name, const char *caption, QWidget *control)
{
    QLabel *l = label(name, caption);
    l->setBuddy(control);
    return l;
}

QLineEdit *lineEdit(const char *name, const char *text, const char *accessible)
{
    return named(new QLineEdit(QString::fromLatin1(text)), name, QString::fromLatin1(accessible));
}

QListWidget *listBox(const char *name, const QStringList &items, const char *accessible, int rows,
                     const QString &widest)
{
    auto *list = named(new QListWidget, name, QString::fromLatin1(accessible));
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every item is one line of text: the list lays out and paints its rows without
    // measuring each one.
    list->setUniformItemSizes(true);
    // An empty list has no row to measure and gives -1, so 18 pixels stand in.
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 18;
    // With rows of 18 pixels, 5 rows and a frame of 1 this is 90 + 2 + 2 = 94.
    list->setFixedHeight(rowHeight * rows + 2 * list->frameWidth() + 2);
    // As wide as the longest item and the scroll bar, not the toolkit's generous default.
    list->setFixedWidth(list->fontMetrics().horizontalAdvance(widest) + 2 * list->frameWidth() +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    return list;
}

void fitToWidestText(QLabel *label, const QString &widest)
{
    // QLabel's own margin applies on both sides, on top of the contents margins.
    const int margins =
        2 * label->margin() + label->contentsMargins().left() + label->contentsMargins().right();
    label->setFixedSize(label->fontMetrics().horizontalAdvance(widest) + margins,
                        label->sizeHint().height());
}

QHBoxLayout *labelled(QLabel *caption, QWidget *control)
{
    auto *row = new QHBoxLayout;
    caption->setBuddy(control);
    row->addWidget(caption);
    // The stretch gives spare width to the control, not the caption.
    row->addWidget(control, 1);
    return row;
}

QWidget *captionAbove(QLabel *caption, QWidget *control)
{
    auto *column = new QWidget;
    // The layout belongs to the column, so adding the two widgets makes them its children.
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    caption->setBuddy(control);
    layout->addWidget(caption);
    layout->addWidget(control);
    return column;
}
