#include "art/svg_art.h"

#include <QImageReader>

#include <atomic>

namespace velmora {

namespace {
// Pictures are drawn ahead on a thread of their own too.
std::atomic<int> drawn = 0;
} // namespace

int svgPicturesDrawn()
{
    return drawn.load();
}

QImage renderSvgFile(const QString& path, QSize pixels)
{
    ++drawn;
    QImageReader reader(path, "svg");
    reader.setScaledSize(pixels);
    QImage image = reader.read();
    if (image.isNull() || image.size() != pixels)
        return {};
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace velmora
