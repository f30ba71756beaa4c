// The yardstick of the start-up benchmark: an empty Qt main window, built in the same tree with the
// same compiler and flags. It shows itself and, at the next turn of the event loop, says so on stderr
// (the benchmark's stop mark, as the editor's probe line is) and ends.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.show();
    QTimer::singleShot(0, &app, [] {
        std::fputs("window shown\n", stderr);
        std::fflush(stderr);
        QApplication::quit();
    });
    return QApplication::exec();
}
