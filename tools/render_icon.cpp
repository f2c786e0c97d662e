// Renders the application icon as a PNG of the given size, for the icon theme.
#include "frontend/artwork.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_icon SIZE OUTPUT.png\n");
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const int size = std::atoi(argv[1]);
    const QPixmap icon = velmora::renderArt(QStringLiteral("app_icon"), QSize(size, size), 1.0);
    return icon.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
