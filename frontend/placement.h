// Where the game's windows go on the screen: each has a place of its own,
// and keeps it wherever the whole window is on the screen there.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace velmora {

// The top-left corner for a window whose outer edges (its frame, if the
// window manager gives it one) are `wanted`, on screens whose available
// areas (each screen less its panels, in Qt's device-independent pixels) are
// `areas`, the primary screen's first. The window stays on the screen that
// holds most of it, or goes to the primary one when none holds any. There it
// keeps its place if the whole of it is within the area; otherwise it moves
// the least distance that brings it within; and where it is wider or taller
// than the area, its left or top edge goes to the area's, so that its
// top-left corner, where the close and About buttons are, stays in sight.
QPoint placeOnScreen(const QRect& wanted, const QList<QRect>& areas);

// The same on the screens the game has now.
QPoint placeOnScreen(const QRect& wanted);

} // namespace velmora
