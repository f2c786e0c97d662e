/*
 * Draws an SVG file stretched over a transparent image of exactly the size asked for; a missing or
 * invalid file gives a null image instead.
 */
#include "frontend/svg_art.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace velmora {

QImage renderSvgFile(const QString& path, QSize pixels)
{
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

} // namespace velmora
