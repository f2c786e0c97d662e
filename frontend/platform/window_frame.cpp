#include "frontend/platform/platform.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

namespace {

// Watches the X events for the one that announces the window's frame.
class FrameWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    FrameWatch(QWidget* window, xcb_connection_t* connection, std::function<void(QMargins)> framed)
        : QObject(window)
        , window_(window)
        , connection_(connection)
        , atom_(frameExtentsAtom(connection))
        , framed_(std::move(framed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FrameWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || atom_ == XCB_ATOM_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom != atom_ || change->window != window_->internalWinId())
            return false;
        if (const auto frame = read(change->window)) {
            // Acted on once the event has been dealt with, and only once.
            QMetaObject::invokeMethod(
                window_, [framed = framed_, margins = *frame] { framed(margins); }, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    // Asked of the X server once; every box watches for the same atom. Made
    // if need be, so a window manager that starts later still finds it.
    static xcb_atom_t frameExtentsAtom(xcb_connection_t* connection)
    {
        static const xcb_atom_t atom = internAtom(connection, "_NET_FRAME_EXTENTS");
        return atom;
    }

    static xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
    {
        const auto cookie = xcb_intern_atom(connection, false, static_cast<uint16_t>(strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::optional<QMargins> read(xcb_window_t window) const
    {
        const auto cookie = xcb_get_property(connection_, false, window, atom_, XCB_ATOM_CARDINAL, 0, 4);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
            return std::nullopt;
        // Left, right, top, bottom.
        const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // In the screen's pixels; the game places its windows in Qt's, which
        // at 200 % are two of the screen's.
        const qreal ratio = window_->devicePixelRatioF();
        const auto logical = [ratio](uint32_t side) { return qRound(side / ratio); };
        return QMargins(logical(sides[0]), logical(sides[2]), logical(sides[1]), logical(sides[3]));
    }

    QWidget* window_; // our parent, so never gone before us
    xcb_connection_t* connection_;
    xcb_atom_t atom_;
    std::function<void(QMargins)> framed_;
};

} // namespace

void whenFramed(QWidget* window, std::function<void(QMargins)> framed)
{
    // Only the X11 platform's events are XCB's (the offscreen one may offer
    // an X11 interface of its own too, without a connection).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection())
        new FrameWatch(window, x11->connection(), std::move(framed));
}

} // namespace velmora
