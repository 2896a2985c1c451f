#include "appicon.h"
#include "appinfo.h"
#include "appstyle.h"
#include "desktophost.h"
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new AppStyle);
    QApplication::setApplicationName(QString::fromLatin1(kAppTitle));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionText));
    QApplication::setDesktopFileName(QStringLiteral("tavrel"));
    QApplication::setWindowIcon(appIcon());
    DesktopHost host;
    MainWindow window(host);
    window.show();
    return app.exec();
}
