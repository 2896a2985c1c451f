#pragma once

#include <functional>

class QWidget;

// The application as the program runs it: its style and names. Call once the
// QApplication exists.
void setUpApplication();

// Runs `then` once, right after the first paint of the window (or a second after this
// call if the window has not been painted by then, as when it starts minimised): for
// work that would otherwise hold up the first shown window.
void onFirstPaint(QWidget *window, std::function<void()> then);

// Shows the program's first window; right after its first paint the application gets its
// icon (drawn in five sizes for the window system, which would otherwise hold up that
// paint by about a millisecond) and `then` runs.
void showFirstWindow(QWidget *window, std::function<void()> then);
