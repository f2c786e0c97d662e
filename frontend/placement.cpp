#include "frontend/placement.h"

#include <QGuiApplication>
#include <QScreen>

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

} // namespace velmora
