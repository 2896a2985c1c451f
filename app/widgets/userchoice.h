#pragma once

#include <QList>

#include <functional>

class QAbstractButton;
class QObject;

// Runs the handler once for every change the user makes to an option or check box,
// by mouse, keyboard or assistive technology (whose toggle action emits no click),
// and once more when the user clicks an option that is already chosen. Changes made
// by code run nothing.
void onUserChoice(QAbstractButton *choice, const std::function<void()> &handler);

// Sets a tick from code without running the handlers of onUserChoice.
void setTickQuietly(QAbstractButton *choice, bool ticked);

// Tab enters a set of options at the one chosen, as on every desktop, and the arrow keys
// move between them: only the chosen option takes the focus from Tab and Backtab; the
// others still take it from a click. Kept in step with every later change of the choice.
void tabToChosenOption(const QList<QAbstractButton *> &options);

// The options as a set of their own, one of them chosen at a time, entered by Tab at
// the one chosen (tabToChosenOption()); the set belongs to `owner`.
void makeOptionSet(QObject *owner, const QList<QAbstractButton *> &options);
