// Renders one SVG picture at an exact pixel size, at build time: the pictures
// of the first frame (compiled into the game) and the bitmap icons of the icon
// theme. The output's extension says what is written:
//   .png       a PNG file;
//   .rgb32     raw pixels as QImage::Format_RGB32, row after row, for a
//              picture without any transparency (refused otherwise);
//   .argb32pm  raw pixels as QImage::Format_ARGB32_Premultiplied.
// Raw pixels are in the byte order of the machine that builds, which is the
// one that runs them.
#include "frontend/svg_art.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

bool writeRaw(const QImage& image, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto rowBytes = static_cast<qint64>(image.width()) * static_cast<qint64>(sizeof(QRgb));
    for (int y = 0; y < image.height(); ++y)
        if (file.write(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes) != rowBytes)
            return false;
    return file.flush();
}

bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: velmora_render_art PICTURE.svg WIDTH HEIGHT OUTPUT.{png,rgb32,argb32pm}\n");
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
    const QString output = QString::fromLocal8Bit(argv[4]);
    if (output.endsWith(QLatin1String(".png")))
        return image.save(output, "PNG") ? 0 : 1;
    if (output.endsWith(QLatin1String(".argb32pm")))
        return writeRaw(image, output) ? 0 : 1;
    if (output.endsWith(QLatin1String(".rgb32"))) {
        // Shown as opaque, a half-transparent pixel would come out wrong.
        if (!opaque(image)) {
            std::fprintf(stderr, "velmora_render_art: %s has transparent pixels; make it .argb32pm\n", argv[1]);
            return 1;
        }
        return writeRaw(image, output) ? 0 : 1;
    }
    std::fprintf(stderr, "velmora_render_art: %s: unknown kind of output\n", argv[4]);
    return 2;
}
