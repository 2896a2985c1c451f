// The program's start-up as far as its first shown window: the same application,
// host and main window as the program, ending at the first paint. Timed by
// bench_startup against startup_bare.
#include "appicon.h"
#include "appstyle.h"
#include "desktophost.h"
#include "mainwindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {
// Says "shown" on the first paint of the watched window, then ends the program.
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
    QApplication::setStyle(new AppStyle);
    QApplication::setWindowIcon(appIcon());
    DesktopHost host;
    MainWindow window(host);
    FirstPaint watch;
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
}
