#include "app/widgets/userchoice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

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

void tabToChosenOption(const QList<QAbstractButton *> &options)
{
    const auto follow = [options] {
        bool anyChosen = false;
        for (QAbstractButton *option : options)
            anyChosen = anyChosen || option->isChecked();
        // With none chosen every option stays a stop, so that the set is still reached.
        for (QAbstractButton *option : options)
            option->setFocusPolicy(option->isChecked() || !anyChosen ? Qt::StrongFocus
                                                                     : Qt::ClickFocus);
    };
    follow();
    for (QAbstractButton *option : options)
        QObject::connect(option, &QAbstractButton::toggled, option, follow);
}

void makeOptionSet(QObject *owner, const QList<QAbstractButton *> &options)
{
    auto *set = new QButtonGroup(owner);
    for (QAbstractButton *option : options)
        set->addButton(option);
    tabToChosenOption(options);
}
