#include "frontend/application.h"

#include "art/art.h"
#include "frontend/accessibility.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLibraryInfo>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTranslator>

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

void setUpApplication()
{
    // The name under which the window system files the game's windows
    // (WM_CLASS) and screen readers list it. No display name: Qt would add it
    // to every window title that does not already end with it, and the About
    // window is called "O Programu" and nothing more.
    QApplication::setApplicationName(QStringLiteral("velmora"));
    // Ties the running window to its desktop entry and icon (Wayland needs this).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.velmora"));
    // Fusion, so the game's buttons look the same on every desktop. Its
    // palette is set on the game's own windows only (see TForm1): an
    // application-wide palette would make every new widget resolve a palette
    // of its own, and Fusion caches its button pictures per palette, so each
    // message box would leave a few more behind.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Room for every picture of the game at once, the title screen at 200 %
    // (1290 x 1170, 6 MB) among them, beside what the style caches.
    QPixmapCache::setCacheLimit(24 * 1024);
    installAccessibility();
}

void setUpAfterFirstFrame()
{
    // Set now, on a window already shown, the icon reaches the window
    // manager all the same (_NET_WM_ICON is a property it watches).
    QApplication::setWindowIcon(windowIcon());

    // The whole game speaks Czech, so Qt does too, whatever the desktop's
    // language.
    auto* czech = new QTranslator(qApp);
    if (czech->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(czech);
}

} // namespace velmora
