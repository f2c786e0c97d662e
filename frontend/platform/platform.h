// What the game does differently on each desktop, window system and Qt
// version, and why, in one place; the rest of the front end asks here.
//
// The design gives every window a fixed place on the screen: the frameless
// game window, the About window beside it, each box on the screen's centre.
// X lets a program place its windows, Wayland does not. So:
//
//   desktop                     window system     who places the windows
//   --------------------------  ----------------  ----------------------------
//   any X11 desktop (openbox,   X11 (xcb)         the game, frame and all; the
//   Xfce, KDE on X11, ...)                        frame from _NET_FRAME_EXTENTS
//   KDE Plasma on Wayland       XWayland          the game, as on X11; Plasma
//                                                 tells X clients its scale
//   GNOME on Wayland, 100 % or  XWayland          the game; GNOME Shell attaches
//   whole scales                                  the boxes to the game window
//                                                 and centres them there itself
//   GNOME on Wayland with       Wayland client    the compositor, everything;
//   fractional scaling at a                       Qt draws the boxes' title
//   scale other than 100 %                        bars where mutter draws none
//   Wayland without XWayland    Wayland client    the compositor
//   QT_QPA_PLATFORM set         the player's      as that window system does
//
// On GNOME and Xfce, where Qt loads GTK for its theme, GTK's accessibility
// bridge is kept out of the game. Elsewhere in the front end, a Qt version
// matters twice: Qt 6.11 names no window by its title for a screen reader
// (the windows name themselves), and ends the event loop with 1 where older
// Qt exited when the X connection broke (main returns the loop's status).
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace velmora {

// ---- Before the QApplication exists ----

// The window system: X11 (through XWayland on a Wayland desktop) wherever
// there is an X display, since only X lets the game keep its windows'
// places; a Wayland client only where GNOME's compositor would stretch an X
// window and blur it (it says so over the session bus when its monitors are
// laid out for fractional scaling at a scale other than 100 %), or where
// there is no X display. A QT_QPA_PLATFORM the player set always wins.
void choosePlatform();

// Keeps GTK's accessibility bridge out of the game, so that a screen reader
// finds the game once, through Qt's own.
void keepGtkOffAccessibilityBus();

// ---- Where the windows go ----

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

// Once `window` first shows: its frame's top-left corner at `place` where
// the whole of it fits the screen, else moved as placeOnScreen says; with
// the frame Qt knows then, and again with the window manager's own.
void keepOnScreen(QWidget* window, QPoint place);

// The available area of the screen a box belongs to: its parent's, else
// its own, else the primary one.
QRect screenArea(const QWidget* box);

// Once `box` first shows: centred on its screen's available area, as it is
// and again frame and all once the window manager has framed it. A window
// manager that attaches boxes to their window (GNOME Shell) puts it there
// instead, and the box, moved, knows where it is.
void centreOnScreen(QWidget* box);

// The width a window manager's title bar needs to show `caption` whole: the
// caption in a bold face, with room for the window icon and three buttons
// of about a line's height each, and their padding. Some window managers
// (openbox among them) draw minimise and maximise whatever a window asks
// for, so close alone is not enough to count on.
int titleBarWidth(const QString& caption);

// ---- How a window's frame is known ----

// Calls `framed` once, with the frame's margins in Qt's (device-independent)
// pixels, when the window manager announces the frame it has put around
// `window` (a top-level window about to be shown). Qt learns a frame only
// when it next sees the window move, and some window managers (KWin among
// them) make a new dialog active before they have framed it and never move
// it after, so Qt's margins at that moment are empty or half built and stay
// so. On X11 the window manager says so in _NET_FRAME_EXTENTS; elsewhere,
// and without a window manager, nothing is called.
void whenFramed(QWidget* window, std::function<void(QMargins)> framed);

} // namespace velmora
