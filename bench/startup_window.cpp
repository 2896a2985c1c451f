// The program's start-up as far as its first shown window: the same application set-up,
// host and main window as the program, ending at the first paint. Timed by
// bench_startup against startup_bare, which says "shown" at the same moment.
#include "desktophost.h"
#include "mainwindow.h"
#include "programstart.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {
// Says "shown" as the first paint of the watched window begins, then ends the program.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool m_seen = false;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    DesktopHost host;
    MainWindow window(host);
    onFirstPaint(&window, [&host] { host.startListingPorts(); }); // as the program does
    FirstPaint watch;
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
}
