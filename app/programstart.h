#pragma once

#include <functional>
#include <memory>

#include <pthread.h>

class QWidget;

// The fonts the window measures and draws, loaded beside the start-up on a thread of its
// own: the system's font configuration (about 4 ms) from before the QApplication is made,
// which does not use it; once applicationMade() is called, the toolkit's font database
// and the application font (about 1.2 ms more) while the window is built, which waits
// for them where it first measures a text. Make it before the QApplication, call
// applicationMade() once the QApplication exists, and wait() before it goes.
class FontLoading
{
public:
    FontLoading();
    ~FontLoading(); // waits; without applicationMade() the loading ends after fontconfig's
    FontLoading(const FontLoading &) = delete;
    FontLoading &operator=(const FontLoading &) = delete;

    void applicationMade();
    void wait();

private:
    struct Steps;
    std::unique_ptr<Steps> m_steps;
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

// Shows the program's first window, with its backing store made and its memory mapped
// beside the wait for the window system (the first paint would otherwise wait about 2 ms
// for the kernel to map it page by page); right after its first paint the application gets
// its icon (drawn in five sizes for the window system, which would otherwise hold up that
// paint by about a millisecond) and `then` runs.
void showFirstWindow(QWidget *window, std::function<void()> then);
