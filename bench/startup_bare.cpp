// A bare Qt main window built the same way as the program: the yardstick for the
// program's start-up in bench_startup, which ends it once its window is drawn. It opens
// at the width and height given (the program's window), or 1234 x 780.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Tavrel 2")));
    const QStringList size = QApplication::arguments().mid(1);
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    window.resize(width > 0 ? width : 1234, height > 0 ? height : 780);
    window.show();
    return app.exec();
}
