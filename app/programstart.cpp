#include "app/programstart.h"

#include "app/appicon.h"
#include "app/appinfo.h"
#include "app/appstyle.h"
#include "app/widgets/windowroles.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <fontconfig/fontconfig.h>
#include <sched.h>

#include <condition_variable>
#include <mutex>

namespace {
// A window that is not painted soon (one started minimised) gets the work anyway.
constexpr int kUnpaintedWaitMs = 1000;

class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
        QTimer::singleShot(kUnpaintedWaitMs, this, &FirstPaint::run);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // After the paint has ended, not inside it.
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, &FirstPaint::run);
        return false;
    }

private:
    void run()
    {
        if (m_done)
            return;
        m_done = true;
        m_window->removeEventFilter(this);
        m_then();
        deleteLater();
    }

    QWidget *m_window;
    std::function<void()> m_then;
    bool m_done = false;
};
} // namespace

// What the loading thread and the program's start tell each other.
struct FontLoading::Steps
{
    std::mutex mutex;
    std::condition_variable told;
    bool applicationMade = false;
    bool abandoned = false;
};

FontLoading::FontLoading() : m_steps(std::make_unique<Steps>())
{
    // A new thread starts on the processor of the thread that made it, and the two take
    // turns there until the scheduler moves one of them, up to a tick later: the loading
    // would then hold up the application by as long as it takes. It starts on the others.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    cpu_set_t processors;
    CPU_ZERO(&processors);
    const int current = sched_getcpu();
    if (sched_getaffinity(0, sizeof processors, &processors) == 0 && current >= 0 &&
        CPU_COUNT(&processors) > 1) {
        CPU_CLR(current, &processors);
        pthread_attr_setaffinity_np(&attributes, sizeof processors, &processors);
    }
    auto load = [](void *steps) -> void * {
        // What fontconfig's own loading does when the toolkit first asks for a font; it
        // keeps the configuration it loads for the whole process.
        FcInit();
        auto &s = *static_cast<Steps *>(steps);
        std::unique_lock<std::mutex> lock(s.mutex);
        s.told.wait(lock, [&s] { return s.applicationMade || s.abandoned; });
        if (!s.applicationMade)
            return nullptr;
        lock.unlock();
        // The toolkit's list of the fonts, then the application font's family, its
        // fallbacks and a first text in it: what the first measured text of the window
        // would otherwise find and load (the drawing itself stays with each thread).
        QFontDatabase::families();
        QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Tavrel"));
        return nullptr;
    };
    // Where the processors may not be chosen, anywhere; without a thread the toolkit loads
    // the fonts itself when the window first asks for them.
    m_running = pthread_create(&m_thread, &attributes, load, m_steps.get()) == 0 ||
                pthread_create(&m_thread, nullptr, load, m_steps.get()) == 0;
    pthread_attr_destroy(&attributes);
}

FontLoading::~FontLoading()
{
    {
        const std::lock_guard<std::mutex> lock(m_steps->mutex);
        m_steps->abandoned = true;
    }
    m_steps->told.notify_one();
    wait();
}

void FontLoading::applicationMade()
{
    {
        const std::lock_guard<std::mutex> lock(m_steps->mutex);
        m_steps->applicationMade = true;
    }
    m_steps->told.notify_one();
}

void FontLoading::wait()
{
    if (m_running)
        pthread_join(m_thread, nullptr);
    m_running = false;
}

void setUpApplication()
{
    QApplication::setStyle(new AppStyle);
    // The desktop's settings of the program are kept under these two names.
    QApplication::setOrganizationName(QStringLiteral("Tavrel"));
    QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    installWindowRoles();
}

void onFirstPaint(QWidget *window, std::function<void()> then)
{
    new FirstPaint(window, std::move(then));
}

void showFirstWindow(QWidget *window, std::function<void()> then)
{
    onFirstPaint(window, [then = std::move(then)] {
        QApplication::setWindowIcon(appIcon());
        then();
    });
    window->show();
}
