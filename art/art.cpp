#include "art/art.h"

#include "art/svg_art.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>

#include <iterator>
#include <optional>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace velmora {

namespace {

// The scale is part of the key: the same pixels asked for at another scale
// must come back with that scale, or they would be drawn at the wrong size.
QString cacheKey(const QString& name, QSize pixels, qreal dpr)
{
    return name + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x')
        + QString::number(pixels.height()) + QLatin1Char('/') + QString::number(dpr);
}

// Prerendered pixels come with the program, rendered by the build from the
// same SVG, and are shown as they are: no decoding, no copy; the image, and
// the pixmap made from it, point at the program's read-only bytes. A null
// image when the program was built without them (the window tests are), or
// they are not laid out as a QImage can point at.
QImage prerenderedImage(const art::Prerendered& entry)
{
    const QResource resource(prerenderedPath(entry));
    const qsizetype rowBytes = qsizetype(entry.pixels.width()) * qsizetype(sizeof(QRgb));
    const bool usable = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
        && resource.size() == rowBytes * entry.pixels.height()
        && reinterpret_cast<quintptr>(resource.data()) % alignof(QRgb) == 0;
    if (!usable)
        return {};
    return QImage(resource.data(), entry.pixels.width(), entry.pixels.height(), rowBytes, QImage::Format_RGB32);
}

// The smallest prerendered picture at least as large as `pixels` in the
// catalogue: exactly that size where there is one. Whether the program holds
// its pixels is asked of that one alone (prerenderedImage), once.
std::optional<art::Prerendered> nearestLarger(const QString& name, QSize pixels)
{
    std::optional<art::Prerendered> best;
    for (const art::Prerendered& entry : art::prerendered) {
        if (name != QLatin1String(entry.picture.name) || entry.pixels.width() < pixels.width()
            || entry.pixels.height() < pixels.height())
            continue;
        if (!best || entry.pixels.width() < best->pixels.width())
            best = entry;
    }
    return best;
}

// Scaled down smoothly (bilinear) from larger prerendered pixels. The
// nearest larger ones are never more than twice the size asked for, where
// bilinear filtering still reads every source pixel, so the result is as
// sharp as the SVG drawn at that size, at a fraction of its cost: the title's
// SVG is full of gradients the size of the window, and drawing them would
// cost many times a whole first frame (docs/performance.md has both).
QImage scaledDown(const QImage& larger, QSize pixels)
{
    QImage image(pixels, larger.format());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(QPoint(0, 0), pixels), larger);
    return image;
}

// Hands the pages of prerendered pixels back to the system once they have
// been scaled down: they are the program's own read-only bytes, read again
// from the program file should they ever be needed, and kept resident they
// would double the memory of the title at a scale it is not shown at (6 MB
// of 200 % pixels beside the 3.4 MB of them scaled to 150 %).
void releasePages(const QImage& image)
{
    const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<quintptr>(image.constBits()) + page - 1) / page * page;
    const auto end = (reinterpret_cast<quintptr>(image.constBits()) + quintptr(image.sizeInBytes())) / page * page;
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

QImage renderImage(const QString& name, QSize pixels)
{
    if (const auto larger = nearestLarger(name, pixels)) {
        if (const QImage image = prerenderedImage(*larger); !image.isNull()) {
            if (larger->pixels == pixels)
                return image;
            QImage scaled = scaledDown(image, pixels);
            releasePages(image);
            return scaled;
        }
    }
    QImage image = renderSvgFile(QStringLiteral(":/art/%1.svg").arg(name), pixels);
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

// The pictures being drawn ahead, if any; touched in the GUI thread alone.
DrawnAhead* drawingAhead = nullptr;

class ArtIconEngine final : public QIconEngine {
public:
    ArtIconEngine(const art::Picture& picture, QList<QSize> sizes)
        : picture_(picture)
        , sizes_(std::move(sizes))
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
        return picture_.size.scaled(size, Qt::KeepAspectRatio);
    }

    // Qt's X11 platform hands the window manager the icon at every size
    // named here; it would guess without them.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }

    QIconEngine* clone() const override { return new ArtIconEngine(picture_, sizes_); }
    QString key() const override { return QStringLiteral("velmora-art"); }

private:
    QPixmap pixmapAt(QSize size, qreal dpr, QIcon::Mode mode, QIcon::State) const
    {
        QPixmap pixmap = renderArt(picture_, size, dpr);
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

    art::Picture picture_;
    QList<QSize> sizes_;
};

} // namespace

QString prerenderedPath(const art::Prerendered& prerendered)
{
    return QStringLiteral(":/prerendered/%1@%2x%3.rgb32")
        .arg(QLatin1String(prerendered.picture.name))
        .arg(prerendered.pixels.width())
        .arg(prerendered.pixels.height());
}

QPixmap renderArt(const art::Picture& picture, qreal dpr)
{
    return renderArt(picture, picture.size, dpr);
}

QPixmap renderArt(const art::Picture& picture, QSize size, qreal dpr)
{
    // Qt's own pixmap cache, which goes with the application and stays within
    // its limit (set in setUpApplication); a picture pushed out is simply
    // drawn again the next time it is shown.
    const QString name = QLatin1String(picture.name);
    const QSize pixels = art::pixelSize(size, dpr);
    const QString key = cacheKey(name, pixels, dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = drawingAhead ? drawingAhead->take(key) : QImage();
    if (image.isNull())
        image = renderImage(name, pixels);
    // On the image, where it costs nothing: on the pixmap it would copy the
    // pixels first (the prerendered title's 6 MB at 200 %).
    image.setDevicePixelRatio(dpr);
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

DrawnAhead::DrawnAhead(const QList<art::Picture>& pictures, qreal dpr)
    : dpr_(dpr)
{
    // One at a time: a second screen's pictures are drawn as they are shown.
    if (drawingAhead)
        return;
    for (const art::Picture& picture : pictures) {
        const QString name = QLatin1String(picture.name);
        const QSize pixels = art::pixelSize(picture.size, dpr);
        const QString key = cacheKey(name, pixels, dpr);
        if (QPixmap cached; QPixmapCache::find(key, &cached) || keys_.contains(key))
            continue;
        names_.append(name);
        pixels_.append(pixels);
        keys_.append(key);
    }
    if (keys_.isEmpty())
        return;
    images_.resize(keys_.size());
    drawingAhead = this;
    thread_ = std::thread([this] {
        for (qsizetype i = 0; i < names_.size(); ++i) {
            images_[i] = renderImage(names_[i], pixels_[i]);
            images_[i].setDevicePixelRatio(dpr_);
        }
    });
}

DrawnAhead::~DrawnAhead()
{
    if (thread_.joinable())
        thread_.join();
    if (drawingAhead == this)
        drawingAhead = nullptr;
}

QImage DrawnAhead::take(const QString& key)
{
    const qsizetype i = keys_.indexOf(key);
    if (i < 0)
        return {};
    if (thread_.joinable())
        thread_.join();
    // Handed over, not shared, so that the pixmap made of it takes its
    // pixels without a copy.
    return std::exchange(images_[i], QImage());
}

QIcon artIcon(const art::Picture& picture)
{
    return QIcon(new ArtIconEngine(picture, {}));
}

QIcon windowIcon()
{
    return QIcon(new ArtIconEngine(
        art::appIcon, QList<QSize>(std::begin(art::windowIconSizes), std::end(art::windowIconSizes))));
}

} // namespace velmora
