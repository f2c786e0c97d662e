// The least a Qt 6 Widgets program can do in the game's place: one empty,
// frameless black window of the same size at the same position. Whatever the
// game costs above this is ours; what this costs is Qt's and the system's.
#include <QApplication>
#include <QPalette>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(645, 585);
    window.move(220, 114);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.show();
    return QApplication::exec();
}
