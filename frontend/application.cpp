#include "frontend/application.h"

#include "art/art.h"
#include "frontend/accessibility.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTranslator>

namespace velmora {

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
