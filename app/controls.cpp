#include "controls.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

QPushButton *button(const char *name, const char *caption)
{
    auto *b = named(new QPushButton(QString::fromLatin1(caption)), name,
                    QString::fromLatin1(caption).trimmed());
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
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 18;
    list->setFixedHeight(rowHeight * rows + 2 * list->frameWidth() + 2);
    // As wide as the longest item and the scroll bar, not the toolkit's generous default.
    list->setFixedWidth(list->fontMetrics().horizontalAdvance(widest) + 2 * list->frameWidth() +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    return list;
}

QHBoxLayout *labelled(QLabel *caption, QWidget *control)
{
    auto *row = new QHBoxLayout;
    caption->setBuddy(control);
    row->addWidget(caption);
    row->addWidget(control, 1);
    return row;
}

QWidget *captionAbove(QLabel *caption, QWidget *control)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    caption->setBuddy(control);
    layout->addWidget(caption);
    layout->addWidget(control);
    return column;
}

void onUserChoice(QAbstractButton *choice, const std::function<void()> &handler)
{
    // A click emits `toggled` and then `clicked` in one go; a click on an option that
    // is chosen already emits only `clicked`, and the toggle action of assistive
    // technology only `toggled`. A toggle marks the click that follows it at once as
    // handled; the mark is gone by the next turn of the event loop.
    auto justToggled = std::make_shared<bool>(false);
    QObject::connect(choice, &QAbstractButton::toggled, choice,
                     [choice, handler, justToggled](bool ticked) {
                         *justToggled = true;
                         QTimer::singleShot(0, choice, [justToggled] { *justToggled = false; });
                         // An option unticked by the choice of another has nothing to do.
                         if (ticked || !choice->autoExclusive())
                             handler();
                     });
    QObject::connect(choice, &QAbstractButton::clicked, choice, [handler, justToggled] {
        if (!*justToggled)
            handler();
        *justToggled = false;
    });
}

void setTickQuietly(QAbstractButton *choice, bool ticked)
{
    const QSignalBlocker quiet(choice);
    choice->setChecked(ticked);
}

BusyPointer::BusyPointer(bool interactive)
{
    // A send leaves the window usable (Cancel, the receive window): the pointer with
    // the hourglass beside it says so; a conversion holds the window for a moment.
    QGuiApplication::setOverrideCursor(interactive ? Qt::BusyCursor : Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}
