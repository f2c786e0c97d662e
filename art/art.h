// The one place every picture of the game comes from.
//
// The art is vector (SVG) and is drawn at the device pixel ratio of the
// screen it is shown on, so it stays sharp at any scale and nothing is drawn
// that is never shown. What the first frame shows comes rendered by the build
// (see catalogue.h) as raw pixels, shown as they are at exactly their size
// and scaled down smoothly from the nearest larger ones at any other, so that
// no SVG is drawn before the first frame at any screen scale up to 200 %.
#pragma once

#include "art/catalogue.h"

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <thread>

namespace velmora {

// The picture at `dpr` device pixels per logical pixel.
QPixmap renderArt(const art::Picture& picture, qreal dpr);

// The same at any logical size, for an icon asked for at another size than
// its own.
QPixmap renderArt(const art::Picture& picture, QSize size, qreal dpr);

// An icon that draws the art afresh for whatever size and scale it is asked
// for, through the same cache as every other picture.
QIcon artIcon(const art::Picture& picture);

// The game's window icon, which names the sizes the window manager is
// handed (art::windowIconSizes) as its available sizes.
QIcon windowIcon();

// Draws `pictures` at `dpr` on a thread of its own, one after another, for
// renderArt to take as they are first shown, instead of drawing them then:
// what a screen shows as it opens, drawn while the player is still looking
// at the one before. Where renderArt asks for one of them before the thread
// is done, it waits for the thread rather than drawing it again: a screen
// shows all of them at once. What was never asked for goes with this
// object, which waits for the thread. One at a time (while one is alive,
// another draws nothing ahead); made, asked and gone in the GUI thread.
// Drawing ahead touches nothing of the GUI thread's own: the pixels stay a
// QImage until renderArt takes them.
class DrawnAhead {
public:
    DrawnAhead(const QList<art::Picture>& pictures, qreal dpr);
    ~DrawnAhead();
    DrawnAhead(const DrawnAhead&) = delete;
    DrawnAhead& operator=(const DrawnAhead&) = delete;

    // The picture under this cache key, once the thread is done; a null
    // image for one it does not hold or has handed over already.
    QImage take(const QString& key);

private:
    QList<QString> names_;
    QList<QSize> pixels_;
    QList<QString> keys_;
    qreal dpr_;
    // Written by the thread alone until it is joined.
    QList<QImage> images_;
    std::thread thread_;
};

// The resource path of prerendered pixels, written by the build-time
// renderer and read by the game.
QString prerenderedPath(const art::Prerendered& prerendered);

} // namespace velmora
