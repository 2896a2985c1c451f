#pragma once

#include <functional>

class QWidget;

// The application as the program runs it: its style, names and icon. Call once the
// QApplication exists.
void setUpApplication();

// Runs `then` once, right after the first paint of the window: for work that would
// otherwise hold up the first shown window.
void onFirstPaint(QWidget *window, std::function<void()> then);
