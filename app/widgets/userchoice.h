#pragma once

#include <functional>

class QAbstractButton;

// Runs the handler once for every change the user makes to an option or check box,
// by mouse, keyboard or assistive technology (whose toggle action emits no click),
// and once more when the user clicks an option that is already chosen. Changes made
// by code run nothing.
void onUserChoice(QAbstractButton *choice, const std::function<void()> &handler);

// Sets a tick from code without running the handlers of onUserChoice.
void setTickQuietly(QAbstractButton *choice, bool ticked);
