// A bare Qt main window built the same way as the program: the yardstick for the
// program's start-up in bench_startup, which ends it once its window is drawn.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tavrel 2")));
    window.resize(1234, 780);
    window.show();
    return app.exec();
}
