#include "frontend/picture_widgets.h"

#include "frontend/art.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPalette>

namespace velmora {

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

} // namespace velmora
