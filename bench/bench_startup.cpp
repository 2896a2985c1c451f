// Time to the first painted pixels: the program's window against a bare Qt main window
// built the same way, each started as its own process, alternately, in one run. The
// clock stops when the X server has drawn every pixel of the window at least once, as
// the Damage extension reports it; the resident memory is read at that moment. Runs
// on the X server of DISPLAY, or on an Xvfb of its own when there is none (or the
// platform asked for is offscreen).
#include "benchmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// An Xvfb of the benchmark's own, on a free display number.
class OwnXServer
{
public:
    OwnXServer()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000))
            return;
        while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) {
        }
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_display = ':' + number;
    }
    ~OwnXServer()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    const QByteArray &display() const { return m_display; }

private:
    QProcess m_server;
    QByteArray m_display;
};

// A top-level window of a client, with the pixels the server has drawn in it so far.
struct Watched
{
    int width = 0;
    int height = 0;
    bool mapped = false;
    std::vector<unsigned char> drawn;
    qint64 drawnCount = 0;

    void draw(const xcb_rectangle_t &r)
    {
        if (drawn.size() != std::size_t(width) * std::size_t(height)) {
            drawn.assign(std::size_t(width) * std::size_t(height), 0);
            drawnCount = 0;
        }
        const int right = std::min(width, r.x + r.width);
        const int bottom = std::min(height, r.y + r.height);
        for (int y = std::max(0, int(r.y)); y < bottom; ++y) {
            for (int x = std::max(0, int(r.x)); x < right; ++x) {
                unsigned char &cell = drawn[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                if (!cell) {
                    cell = 1;
                    ++drawnCount;
                }
            }
        }
    }
    bool wholly() const { return mapped && drawnCount == qint64(width) * height; }
};

// The connection that watches the screen: every new top-level window gets a damage
// object, so that no drawing into it is missed.
class DamageWatch
{
public:
    explicit DamageWatch(const QByteArray &display)
    {
        m_c = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        m_damageEvent = damage->first_event;
        std::free(xcb_damage_query_version_reply(
            m_c, xcb_damage_query_version(m_c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
        m_ok = true;
    }
    ~DamageWatch() { xcb_disconnect(m_c); }
    bool ok() const { return m_ok; }

    // Waits until a mapped top-level window has been drawn whole and gives its size;
    // nothing on the timeout.
    std::optional<QSize> waitForWholeWindow(int timeoutMs)
    {
        m_windows.clear();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
                const std::optional<QSize> drawn = handle(e);
                std::free(e);
                if (drawn)
                    return drawn;
            }
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            ::poll(&fd, 1, 5);
        }
        return std::nullopt;
    }

private:
    // The size of the window this event completes, if it completes one.
    std::optional<QSize> handle(const xcb_generic_event_t *e)
    {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *c = reinterpret_cast<const xcb_create_notify_event_t *>(e);
            if (c->parent != m_root)
                return std::nullopt;
            Watched &w = m_windows[c->window];
            w.width = c->width;
            w.height = c->height;
            xcb_damage_create(m_c, xcb_generate_id(m_c), c->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(m_c);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto *c = reinterpret_cast<const xcb_configure_notify_event_t *>(e);
            if (auto it = m_windows.find(c->window); it != m_windows.end()) {
                it->second.width = c->width;
                it->second.height = c->height;
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *m = reinterpret_cast<const xcb_map_notify_event_t *>(e);
            if (auto it = m_windows.find(m->window); it != m_windows.end())
                it->second.mapped = true;
        } else if (type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
            const auto *d = reinterpret_cast<const xcb_damage_notify_event_t *>(e);
            if (auto it = m_windows.find(d->drawable); it != m_windows.end()) {
                Watched &w = it->second;
                // Only a window of a main window's size counts, not the helper windows
                // a client makes.
                if (w.mapped && w.width >= 200 && w.height >= 200) {
                    w.draw(d->area);
                    if (w.wholly())
                        return QSize(w.width, w.height);
                }
            }
        }
        return std::nullopt;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    bool m_ok = false;
    std::map<xcb_window_t, Watched> m_windows;
};

// The resident memory of a running process, in MiB.
double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct Start
{
    double ms = -1; // from the start of the process to the last pixel of its first frame
    double rssMiB = -1;
    QSize window; // as drawn
};

// One start of a program on settings of its own, as at its first start: the user's are
// neither read nor written. The program is ended once its window is drawn.
Start startUntilPainted(const QString &program, const QStringList &arguments,
                        const QByteArray &display, DamageWatch &watch)
{
    static const QTemporaryDir config;
    QProcess p;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    Start s;
    if (p.waitForStarted(10000)) {
        if (const std::optional<QSize> drawn = watch.waitForWholeWindow(10000)) {
            s.ms = double(clock.nsecsElapsed()) / 1e6;
            s.rssMiB = residentMiB(p.processId());
            s.window = *drawn;
        }
    }
    p.kill();
    p.waitForFinished(10000);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_TimeToFirstPaintedWindow(benchmark::State &state)
{
    std::unique_ptr<OwnXServer> server;
    QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty() || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        server = std::make_unique<OwnXServer>();
        display = server->display();
    }
    if (display.isEmpty()) {
        state.SkipWithError("no X server (Xvfb did not start)");
        return;
    }
    DamageWatch watch(display);
    if (!watch.ok()) {
        state.SkipWithError("the X server has no Damage extension");
        return;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    std::vector<double> window, bare, windowRss, bareRss;
    for (auto _ : state) {
        const Start w =
            startUntilPainted(dir + QStringLiteral("/startup_window"), {}, display, watch);
        // The bare window opens at the size the program's did: as many pixels to paint.
        const Start b = startUntilPainted(
            dir + QStringLiteral("/startup_bare"),
            {QString::number(w.window.width()), QString::number(w.window.height())}, display,
            watch);
        if (w.ms < 0 || b.ms < 0) {
            state.SkipWithError("a program did not paint its window");
            return;
        }
        window.push_back(w.ms);
        bare.push_back(b.ms);
        windowRss.push_back(w.rssMiB);
        bareRss.push_back(b.rssMiB);
        state.SetIterationTime(w.ms / 1000.0);
    }
    state.counters["window_ms"] = median(window);
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(window) / median(bare);
    state.counters["window_MiB"] = median(windowRss);
    state.counters["bare_MiB"] = median(bareRss);
    state.counters["rss_ratio"] = median(windowRss) / median(bareRss);
}

BENCHMARK(BM_TimeToFirstPaintedWindow)
    ->UseManualTime()
    ->Iterations(31)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
