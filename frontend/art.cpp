#include "frontend/art.h"

#include "frontend/svg_art.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>

#include <utility>

namespace velmora {

namespace {

// The scale is part of the key: the same pixels asked for at another scale
// must come back with that scale, or they would be drawn at the wrong size.
QString cacheKey(const QString& name, QSize pixels, qreal dpr)
{
    return name + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x')
        + QString::number(pixels.height()) + QLatin1Char('/') + QString::number(dpr);
}

// What the first frame shows comes with the program as raw pixels, rendered
// by the build from the same SVG, and is shown as it is: no decoding, no
// copy; the image, and the pixmap made from it, point at the program's
// read-only bytes. A null image when the picture was not prerendered at that
// size (or is not laid out as a QImage can point at).
QImage prerendered(const QString& name, QSize pixels)
{
    static constexpr struct {
        const char* suffix;
        QImage::Format format;
    } kinds[] = {{"rgb32", QImage::Format_RGB32}, {"argb32pm", QImage::Format_ARGB32_Premultiplied}};
    for (const auto& kind : kinds) {
        const QResource resource(QStringLiteral(":/prerendered/%1@%2x%3.%4")
                                     .arg(name)
                                     .arg(pixels.width())
                                     .arg(pixels.height())
                                     .arg(QLatin1String(kind.suffix)));
        if (!resource.isValid())
            continue;
        const qsizetype rowBytes = qsizetype(pixels.width()) * qsizetype(sizeof(QRgb));
        const bool usable = resource.compressionAlgorithm() == QResource::NoCompression
            && resource.size() == rowBytes * pixels.height()
            && reinterpret_cast<quintptr>(resource.data()) % alignof(QRgb) == 0;
        if (!usable)
            return {};
        return QImage(resource.data(), pixels.width(), pixels.height(), rowBytes, kind.format);
    }
    return {};
}

QImage renderImage(const QString& name, QSize pixels)
{
    QImage image = prerendered(name, pixels);
    if (!image.isNull())
        return image;
    image = renderSvgFile(QStringLiteral(":/art/%1.svg").arg(name), pixels);
    if (!image.isNull())
        return image;
    // Missing art must never look like a finished picture.
    image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(64, 0, 64));
    QPainter painter(&image);
    painter.setPen(QColor(255, 0, 255));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

class ArtIconEngine final : public QIconEngine {
public:
    ArtIconEngine(QString name, QSize size)
        : name_(std::move(name))
        , size_(size)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmapAt(rect.size(), dpr, mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmapAt(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return pixmapAt(size / scale, scale, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return size_.scaled(size, Qt::KeepAspectRatio);
    }
    QIconEngine* clone() const override { return new ArtIconEngine(name_, size_); }
    QString key() const override { return QStringLiteral("velmora-art"); }

private:
    QPixmap pixmapAt(QSize size, qreal dpr, QIcon::Mode mode, QIcon::State) const
    {
        QPixmap pixmap = renderArt(name_, size, dpr);
        if (mode == QIcon::Disabled) {
            QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(image.rect(), QColor(0, 0, 0, 110));
            painter.end();
            pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(dpr);
        }
        return pixmap;
    }

    QString name_;
    QSize size_;
};

} // namespace

QPixmap renderArt(const QString& name, QSize size, qreal dpr)
{
    // Qt's own pixmap cache, which goes with the application and stays within
    // its limit (set in setUpApplication); a picture pushed out is simply
    // rendered again the next time it is shown.
    const QSize pixels(qRound(size.width() * dpr), qRound(size.height() * dpr));
    const QString key = cacheKey(name, pixels, dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = renderImage(name, pixels);
    // On the image, where it costs nothing: on the pixmap it would copy the
    // pixels first (the prerendered title's 6 MB at 200 %).
    image.setDevicePixelRatio(dpr);
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon artIcon(const QString& name, QSize size)
{
    return QIcon(new ArtIconEngine(name, size));
}

} // namespace velmora
