#include "frontend/picture_widgets.h"

#include "art/art.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>

namespace velmora {

namespace {

// The art's pixels one for one onto the screen's. At a fractional scale a
// picture's logical size maps to a fraction of a pixel more or less than the
// pixels drawn for it (645 at 150 % is 967.5), and Qt resamples every pixel
// of anything drawn through a scaling transform, even at one to one: so the
// pixels are drawn with the scale taken back out, where it is a plain copy.
void drawAtItsPixels(QPainter& painter, const QPixmap& pixmap)
{
    const qreal dpr = pixmap.devicePixelRatio();
    painter.scale(1 / dpr, 1 / dpr);
    painter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(pixmap.size())), pixmap, QRectF(pixmap.rect()));
}

} // namespace

Picture::Picture(const art::Picture& art, QWidget* parent)
    : QWidget(parent)
    , art_(art)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Picture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawAtItsPixels(painter, renderArt(art_, devicePixelRatioF()));
}

PictureButton::PictureButton(const art::Picture& art, QWidget* parent)
    : QAbstractButton(parent)
    , art_(art)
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
    drawAtItsPixels(painter, renderArt(art_, devicePixelRatioF()));
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    // Its face is the same pressed or not, and QAbstractButton would repaint
    // it at once on the press, the whole window at the title's size, just
    // before the click that follows takes the title away; left to the next
    // paint instead, it costs nothing there, as the title is gone by then.
    setUpdatesEnabled(false);
    QAbstractButton::mousePressEvent(event);
    setUpdatesEnabled(true);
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

} // namespace velmora
