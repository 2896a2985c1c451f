// The program's start-up: the same application set-up, host and main window as the
// program. Timed by bench_startup against startup_bare to the first painted pixels.
#include "app/host/desktophost.h"
#include "app/mainwindow.h"
#include "app/programstart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    FontLoading fonts;
    QApplication app(argc, argv);
    fonts.applicationMade();
    setUpApplication();
    DesktopHost host;
    MainWindow window(host);
    showFirstWindow(&window, [&host] { host.startListingPorts(); }); // as the program does
    const int result = app.exec();
    fonts.wait(); // the loading uses the application
    return result;
}
