#include "frontend/platform/platform.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace velmora {

namespace {

// Along one axis: from `start`, `length` long, into the span from `first`,
// `room` long.
int fitted(int start, int length, int first, int room)
{
    return std::max(first, std::min(start, first + room - length));
}

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return qint64(common.width()) * common.height();
}

} // namespace

QPoint placeOnScreen(const QRect& wanted, const QList<QRect>& areas)
{
    if (areas.isEmpty())
        return wanted.topLeft();
    // max_element keeps the first of equals, so a window on no screen at all
    // goes to the primary one.
    const QRect area = *std::max_element(areas.begin(), areas.end(),
        [&wanted](const QRect& a, const QRect& b) { return overlap(wanted, a) < overlap(wanted, b); });
    return {fitted(wanted.x(), wanted.width(), area.x(), area.width()),
        fitted(wanted.y(), wanted.height(), area.y(), area.height())};
}

QPoint placeOnScreen(const QRect& wanted)
{
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.append(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas.append(screen->availableGeometry());
    }
    return placeOnScreen(wanted, areas);
}

void keepOnScreen(QWidget* window, QPoint place)
{
    // Where it fits it stays where it was put; elsewhere the client goes
    // where the frame around it is on the screen.
    const auto placeWithin = [window, place](QMargins frame) {
        const QPoint corner = placeOnScreen(QRect(place, window->size().grownBy(frame)));
        if (corner != place)
            window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
    };
    // With the frame Qt knows now, which may be none yet, and again with the
    // window manager's own once it has put its frame around it.
    placeWithin(window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins());
    whenFramed(window, placeWithin);
}

QRect screenArea(const QWidget* box)
{
    const QScreen* screen = box->parentWidget() ? box->parentWidget()->screen() : box->screen();
    return (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
}

void centreOnScreen(QWidget* box)
{
    // On the screen's centre, not over the game window: the window managers
    // that attach a box to its window (GNOME Shell) move it there themselves.
    const auto centre = [box](QMargins frame) {
        const QRect area = screenArea(box);
        const QSize outer = box->size().grownBy(frame);
        const QPoint client(area.left() + (area.width() - outer.width()) / 2 + frame.left(),
            area.top() + (area.height() - outer.height()) / 2 + frame.top());
        box->setGeometry(QRect(client, box->size()));
    };
    centre(QMargins());
    whenFramed(box, centre);
}

int titleBarWidth(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 8 * metrics.height();
}

} // namespace velmora
