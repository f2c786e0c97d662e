#include "frontend/platform/platform.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace velmora {

namespace {

// GNOME's compositor, mutter, says over the session bus how it lays out its
// monitors. In its logical layout mode (fractional scaling turned on) it
// draws every X client at 100 % and stretches it to the monitor's scale,
// blurring the game at any scale but 100 %; in its physical mode, and at
// 100 %, X clients are drawn at the screen's density.
constexpr uint kLogicalLayoutMode = 1;
constexpr int kDisplayConfigTimeoutMs = 1000;

bool gnomeStretchesXClients()
{
    if (!qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("GNOME")))
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.DisplayConfig"),
        QStringLiteral("/org/gnome/Mutter/DisplayConfig"), QStringLiteral("org.gnome.Mutter.DisplayConfig"),
        QStringLiteral("GetCurrentState"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, kDisplayConfigTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 4)
        return false;
    QVariantMap properties;
    reply.arguments().at(3).value<QDBusArgument>() >> properties;
    if (properties.value(QStringLiteral("layout-mode")).toUInt() != kLogicalLayoutMode)
        return false;
    // The logical monitors: (x, y, scale, transform, primary, monitors,
    // properties) each.
    const QDBusArgument logical = reply.arguments().at(2).value<QDBusArgument>();
    bool stretched = false;
    logical.beginArray();
    while (!logical.atEnd()) {
        int x = 0;
        int y = 0;
        double scale = 1;
        uint transform = 0;
        bool primary = false;
        logical.beginStructure();
        logical >> x >> y >> scale >> transform >> primary;
        logical.beginArray();
        while (!logical.atEnd()) {
            QString connector, vendor, product, serial;
            logical.beginStructure();
            logical >> connector >> vendor >> product >> serial;
            logical.endStructure();
        }
        logical.endArray();
        QVariantMap monitorProperties;
        logical >> monitorProperties;
        logical.endStructure();
        stretched = stretched || scale != 1.0;
    }
    logical.endArray();
    return stretched;
}

} // namespace

void choosePlatform()
{
    // The window's place on the screen is part of the design, and a Wayland
    // client cannot choose its place: on a Wayland desktop the game goes
    // through XWayland whenever there is an X display, and only falls back to
    // Wayland itself without one; except where the compositor would stretch
    // the game's X window and blur it, where sharp pictures are worth more
    // than the fixed place. A platform the player chose still wins.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && gnomeStretchesXClients())
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    else
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

void keepGtkOffAccessibilityBus()
{
    // On GNOME and Xfce Qt loads GTK for its platform theme (fonts, icons,
    // dialogs), and GTK, once started, puts an application of its own on the
    // accessibility bus under the game's name: empty, and listed before the
    // game's, so a screen reader may read that one. GTK documents
    // NO_AT_BRIDGE for keeping its bridge out of a process; the game's
    // widgets speak through Qt's bridge, which does not read it. Whatever the
    // player set is left as it is.
    if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE"))
        qputenv("NO_AT_BRIDGE", "1");
}

} // namespace velmora
