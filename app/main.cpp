#include "appicon.h"
#include "desktophost.h"
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel 2"));
    QApplication::setApplicationVersion(QStringLiteral("0.9.6"));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    QApplication::setWindowIcon(appIcon());
    DesktopHost host;
    MainWindow window(host);
    window.show();
    return app.exec();
}
