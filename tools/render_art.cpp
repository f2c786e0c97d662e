// Renders one SVG picture to a PNG of an exact pixel size, at build time: the
// pictures of the first frame (compiled into the game) and the bitmap icons
// of the icon theme.
#include "frontend/svg_art.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: velmora_render_art PICTURE.svg WIDTH HEIGHT OUTPUT.png\n");
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    const QSize pixels(std::atoi(argv[2]), std::atoi(argv[3]));
    if (pixels.isEmpty()) {
        std::fprintf(stderr, "velmora_render_art: %s x %s is no size\n", argv[2], argv[3]);
        return 2;
    }
    const QImage image = velmora::renderSvgFile(QString::fromLocal8Bit(argv[1]), pixels);
    if (image.isNull()) {
        std::fprintf(stderr, "velmora_render_art: cannot read %s\n", argv[1]);
        return 1;
    }
    return image.save(QString::fromLocal8Bit(argv[4]), "PNG") ? 0 : 1;
}
