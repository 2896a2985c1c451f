// A bare Qt main window built the same way as the program, ending at its first paint:
// the yardstick for the program's start-up in bench_startup.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tavrel 2")));
    window.resize(1234, 780);
    FirstPaint watch;
    window.installEventFilter(&watch);
    window.show();
    return app.exec();
}
