// Renders the game's SVG pictures at build time, in one of two ways:
//
//   velmora_render_art PICTURE.svg WIDTH HEIGHT OUTPUT.png
//       one picture at an exact pixel size, as a PNG (the icon theme's
//       bitmap icons);
//   velmora_render_art --prerendered ASSETS_DIR OUTPUT_DIR BYTE_ORDER
//       every picture the catalogue (catalogue.h) prerenders, at the pixel
//       sizes it names, as raw pixels, and OUTPUT_DIR/prerendered.qrc that
//       lists them for Qt's resource compiler. They are opaque, written as
//       QImage::Format_RGB32 (refused if any pixel is transparent), row after
//       row, in BYTE_ORDER (BIG_ENDIAN or LITTLE_ENDIAN, as CMake names it):
//       that of the machine the game is built for, which points at them as
//       they are. A cross build runs this renderer on another machine.
#include "art/art.h"
#include "art/svg_art.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool writeRaw(const QImage& image, const QString& path, QSysInfo::Endian byteOrder)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::vector<QRgb> row(static_cast<std::size_t>(image.width()));
    const auto rowBytes = static_cast<qint64>(row.size() * sizeof(QRgb));
    for (int y = 0; y < image.height(); ++y) {
        if (byteOrder == QSysInfo::BigEndian)
            qToBigEndian<QRgb>(image.constScanLine(y), image.width(), row.data());
        else
            qToLittleEndian<QRgb>(image.constScanLine(y), image.width(), row.data());
        if (file.write(reinterpret_cast<const char*>(row.data()), rowBytes) != rowBytes)
            return false;
    }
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

int renderPng(const char* svg, const char* width, const char* height, const char* output)
{
    const QSize pixels(std::atoi(width), std::atoi(height));
    if (pixels.isEmpty()) {
        std::fprintf(stderr, "velmora_render_art: %s x %s is no size\n", width, height);
        return 2;
    }
    const QImage image = velmora::renderSvgFile(QString::fromLocal8Bit(svg), pixels);
    if (image.isNull()) {
        std::fprintf(stderr, "velmora_render_art: cannot read %s\n", svg);
        return 1;
    }
    return image.save(QString::fromLocal8Bit(output), "PNG") ? 0 : 1;
}

int renderPrerendered(const QString& assets, const QString& output, QSysInfo::Endian byteOrder)
{
    if (!QDir().mkpath(output))
        return 1;
    QString qrc = QStringLiteral("<RCC>\n<qresource prefix=\"/prerendered\">\n");
    for (const velmora::art::Prerendered& entry : velmora::art::prerendered) {
        const QString svg = QDir(assets).filePath(QLatin1String(entry.picture.name) + QLatin1String(".svg"));
        const QImage image = velmora::renderSvgFile(svg, entry.pixels);
        if (image.isNull()) {
            std::fprintf(stderr, "velmora_render_art: cannot read %s\n", qPrintable(svg));
            return 1;
        }
        // Shown as opaque, a half-transparent pixel would come out wrong.
        if (!opaque(image)) {
            std::fprintf(stderr, "velmora_render_art: %s has transparent pixels\n", qPrintable(svg));
            return 1;
        }
        const QString file = QFileInfo(velmora::prerenderedPath(entry)).fileName();
        if (!writeRaw(image, QDir(output).filePath(file), byteOrder))
            return 1;
        qrc += QStringLiteral("<file>%1</file>\n").arg(file);
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    QFile list(QDir(output).filePath(QStringLiteral("prerendered.qrc")));
    return list.open(QIODevice::WriteOnly) && list.write(qrc.toUtf8()) == qrc.toUtf8().size() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool prerendered = argc == 5 && qstrcmp(argv[1], "--prerendered") == 0;
    const bool big = prerendered && qstrcmp(argv[4], "BIG_ENDIAN") == 0;
    if (prerendered ? !big && qstrcmp(argv[4], "LITTLE_ENDIAN") != 0 : argc != 5) {
        std::fprintf(stderr,
            "usage: velmora_render_art PICTURE.svg WIDTH HEIGHT OUTPUT.png\n"
            "       velmora_render_art --prerendered ASSETS_DIR OUTPUT_DIR BIG_ENDIAN|LITTLE_ENDIAN\n");
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (prerendered)
        return renderPrerendered(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
            big ? QSysInfo::BigEndian : QSysInfo::LittleEndian);
    return renderPng(argv[1], argv[2], argv[3], argv[4]);
}
