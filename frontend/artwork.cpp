#include "frontend/artwork.h"

#include "frontend/svg_art.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <cmath>

namespace velmora {

namespace {

// The scale is part of the key: the same pixels asked for at another scale
// must come back with that scale, or they would be drawn at the wrong size.
QString cacheKey(const QString& name, QSize pixels, qreal dpr)
{
    return name + QLatin1Char('@') + QString::number(pixels.width()) + QLatin1Char('x')
        + QString::number(pixels.height()) + QLatin1Char('/') + QString::number(dpr);
}

QImage renderImage(const QString& name, QSize pixels)
{
    // Rendered at build time, for the first frame at the common scales.
    QImage image(QStringLiteral(":/prerendered/%1@%2x%3.png").arg(name).arg(pixels.width()).arg(pixels.height()));
    if (!image.isNull()) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return image;
    }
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

QAccessibleInterface* gameAccessible(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("velmora::Picture"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // Plain top-level widgets would otherwise be announced as mere panes.
    if (className == QLatin1String("velmora::TForm1") || className == QLatin1String("velmora::TForm2"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

QPixmap renderArt(const QString& name, QSize size, qreal dpr)
{
    static QHash<QString, QPixmap> cache;
    const QSize pixels(qRound(size.width() * dpr), qRound(size.height() * dpr));
    const QString key = cacheKey(name, pixels, dpr);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QPixmap pixmap = QPixmap::fromImage(renderImage(name, pixels));
    pixmap.setDevicePixelRatio(dpr);
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon artIcon(const QString& name, QSize size)
{
    return QIcon(new ArtIconEngine(name, size));
}

Picture::Picture(const QString& art, QSize artSize, QWidget* parent)
    : QWidget(parent)
    , art_(art)
    , artSize_(artSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, renderArt(art_, artSize_, devicePixelRatioF()));
}

PictureButton::PictureButton(const QString& art, QSize artSize, QWidget* parent)
    : QAbstractButton(parent)
    , art_(art)
    , artSize_(artSize)
{
    // Opaque to Qt, so nothing beneath it is painted while it is shown: behind
    // the title screen lies the whole game screen, art and all, which would
    // otherwise be drawn (and its pictures rendered) before the first frame.
    // WA_OpaquePaintEvent alone does not let Qt skip the widgets beneath.
    QPalette black = palette();
    black.setColor(backgroundRole(), Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    // The black around the art is the background Qt has already filled.
    QPainter painter(this);
    painter.drawPixmap(0, 0, renderArt(art_, artSize_, devicePixelRatioF()));
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    // Enter works like Space, so the keyboard alone can get past the title.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void installAccessibility()
{
    QAccessible::installFactory(gameAccessible);
}

} // namespace velmora
