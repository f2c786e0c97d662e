#include "art/svg_art.h"

#include <QImageReader>

namespace velmora {

namespace {
int drawn = 0;
}

int svgPicturesDrawn()
{
    return drawn;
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
