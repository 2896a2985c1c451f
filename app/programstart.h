#pragma once

#include <functional>

#include <pthread.h>

class QWidget;

// Loads the system's font configuration on a thread of its own, begun before the
// QApplication is made and beside it: it is most of what the toolkit's font database
// would otherwise take at the first measured text (about 4 ms), and making the
// application does not use it. Call waitUntilLoaded() once the QApplication exists,
// before any text is measured.
class FontConfigurationLoad
{
public:
    FontConfigurationLoad();
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad &) = delete;
    FontConfigurationLoad &operator=(const FontConfigurationLoad &) = delete;

    void waitUntilLoaded();

private:
    pthread_t m_thread{};
    bool m_running = false;
};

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
