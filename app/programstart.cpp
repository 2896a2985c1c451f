#include "app/programstart.h"

#include "app/appicon.h"
#include "app/appinfo.h"
#include "app/appstyle.h"
#include "app/widgets/windowroles.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <fontconfig/fontconfig.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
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

// Thread attributes that start a thread on any processor but the calling thread's: a new
// thread starts on its parent's processor, and the two take turns there until the
// scheduler moves one of them, up to a tick later.
class OnAnotherProcessor
{
public:
    OnAnotherProcessor()
    {
        pthread_attr_init(&m_attributes);
        cpu_set_t processors;
        CPU_ZERO(&processors);
        const int current = sched_getcpu();
        if (sched_getaffinity(0, sizeof processors, &processors) == 0 && current >= 0 &&
            CPU_COUNT(&processors) > 1) {
            CPU_CLR(current, &processors);
            pthread_attr_setaffinity_np(&m_attributes, sizeof processors, &processors);
        }
    }
    ~OnAnotherProcessor() { pthread_attr_destroy(&m_attributes); }
    OnAnotherProcessor(const OnAnotherProcessor &) = delete;
    OnAnotherProcessor &operator=(const OnAnotherProcessor &) = delete;

    // Where the processors may not be chosen, anywhere.
    bool start(pthread_t *thread, void *(*run)(void *), void *argument)
    {
        return pthread_create(thread, &m_attributes, run, argument) == 0 ||
               pthread_create(thread, nullptr, run, argument) == 0;
    }

private:
    pthread_attr_t m_attributes;
};

// The kernel gives a new backing store its memory page by page as the first paint first
// writes to each, about 2 ms of that paint at a full-screen window. The window's backing
// store is made as it is shown instead, and a thread of its own has the kernel map all of
// it while the window waits for the window system to expose it. The pages are mapped as
// the first writes would map them and no byte is touched; a range unmapped meanwhile
// (the window gone or resized) is only refused.
void mapBackingStoreAhead(QWidget *window)
{
    QBackingStore *store = window->backingStore();
    if (!store)
        return;
    store->resize(window->size());
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const QImage &image = *static_cast<const QImage *>(device);
    if (image.isNull())
        return;
    struct Range
    {
        void *start;
        std::size_t length;
    };
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(image.constBits()) / page * page;
    const auto end =
        reinterpret_cast<std::uintptr_t>(image.constBits()) + std::uintptr_t(image.sizeInBytes());
    if (end <= first)
        return;
    auto *range = new Range{reinterpret_cast<void *>(first), end - first};
    pthread_t thread;
    if (OnAnotherProcessor().start(
            &thread,
            [](void *r) -> void * {
                auto *ahead = static_cast<Range *>(r);
                madvise(ahead->start, ahead->length, MADV_POPULATE_WRITE);
                delete ahead;
                return nullptr;
            },
            range))
        pthread_detach(thread);
    else
        delete range;
}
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
    // On the processor of the application's thread the loading would hold up the
    // application by as long as it takes.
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
    // Without a thread the toolkit loads the fonts itself when the window first asks.
    m_running = OnAnotherProcessor().start(&m_thread, load, m_steps.get());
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
    // Needs no delete here: the window is its parent, and it deletes itself once the work has run.
    new FirstPaint(window, std::move(then));
}

void showFirstWindow(QWidget *window, std::function<void()> then)
{
    onFirstPaint(window, [then = std::move(then)] {
        QApplication::setWindowIcon(appIcon());
        then();
    });
    window->show();
    mapBackingStoreAhead(window);
}
