// Where a window manager's frame around one of the game's windows is, as the
// window manager itself announces it.
#pragma once

#include <QMargins>

#include <functional>

class QWidget;

namespace velmora {

// Calls `framed` once, with the frame's margins in Qt's (device-independent)
// pixels, when the window manager announces the frame it has put around
// `window` (a top-level window about to be shown). Qt learns a frame only when it next sees the window move, and
// some window managers (KWin among them) make a new dialog active before they
// have framed it and never move it after, so Qt's margins at that moment are
// empty or half built and stay so. On X11 the window manager says so in
// _NET_FRAME_EXTENTS; elsewhere, and without a window manager, nothing is
// called.
void whenFramed(QWidget* window, std::function<void(QMargins)> framed);

} // namespace velmora
