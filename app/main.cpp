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
    // The serial ports are listed once the window is on the screen: listing them takes
    // tens of milliseconds that would hold up its first showing.
    showFirstWindow(&window, [&host] { host.startListingPorts(); });
    const int result = app.exec();
    fonts.wait(); // the loading uses the application
    return result;
}
