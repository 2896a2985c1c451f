#pragma once

#include <functional>
#include <thread>

class QWidget;

// Loads the system's font configuration on a thread of its own, begun before the
// QApplication is made: the 4 ms it takes then pass while the application object is
// built instead of holding up the window's first text. Joined by join() (once the
// QApplication exists, before any text is measured) or at the latest on destruction.
class FontConfigPreload
{
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload &) = delete;
    FontConfigPreload &operator=(const FontConfigPreload &) = delete;
    void join();

private:
    std::thread m_thread;
};

// The application as the program runs it: its style, names and icon. Call once the
// QApplication exists.
void setUpApplication();

// Runs `then` once, right after the first paint of the window: for work that would
// otherwise hold up the first shown window.
void onFirstPaint(QWidget *window, std::function<void()> then);
