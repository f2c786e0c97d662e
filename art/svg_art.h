// Draws one SVG picture into an image of an exact pixel size. The game uses it
// at run time and the build uses it to render ahead of time what the first
// frame shows, so both give the same pixels.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace velmora {

// The picture in the SVG file at `path` (a file or a resource path), scaled to
// fill `pixels`, on a transparent premultiplied ARGB32 image; a null image
// when the file is missing or is not SVG.
//
// Drawn by Qt's SVG image plugin (Debian's libqt6svg6), which Qt loads the
// first time a picture is asked for: the game does not link the SVG library,
// so nothing of it is loaded before the first frame, whose picture comes
// ready-made from the build.
QImage renderSvgFile(const QString& path, QSize pixels);

// How many pictures this process has drawn from SVG so far: a test shows with
// it that the first frame draws none, at any screen scale up to 200 %.
int svgPicturesDrawn();

} // namespace velmora
