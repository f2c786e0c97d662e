// The one place every picture of the game comes from.
//
// The art is vector (SVG) and is rendered on demand at the device pixel ratio
// of the screen it is shown on, so it stays sharp at any scale and nothing is
// rendered that is never shown. What the first frame shows comes rendered
// from the build at scales 1 and 2, from the same SVG, as raw pixels.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace velmora {

// `name` is the file name in the art resources without ".svg"; the picture's
// logical size is `size`, rendered with `dpr` device pixels per logical pixel.
QPixmap renderArt(const QString& name, QSize size, qreal dpr);

// An icon that renders the art afresh for whatever size and scale it is asked
// for, through the same cache as every other picture.
QIcon artIcon(const QString& name, QSize size);

} // namespace velmora
