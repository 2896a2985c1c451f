// The program's start-up as far as its first shown window: the same application set-up,
// host and main window as the program, ending at the first paint. Timed by
// bench_startup against startup_bare, which says "shown" at the same moment.
#include "app/host/desktophost.h"
#include "app/mainwindow.h"
#include "app/programstart.h"
#include "firstpaint.h"

#include <QApplication>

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
