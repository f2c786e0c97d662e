// What the game asks of the toolkit: before its first window, the
// application's title, name, style and accessibility; once the first frame is
// on the screen, the window icon and Qt's own texts in Czech. (Which window
// system, and what differs per desktop: platform/platform.h.)
#pragma once

#include <QString>

namespace velmora {

// The title of the application, of the main window and of every box.
inline const QString GameTitle = QStringLiteral("Velmora - Zorbex Radare");

// Right after the QApplication exists: what the first frame needs. The window
// tests call it too, and setUpAfterFirstFrame() right after, so they run the
// game as players get it.
void setUpApplication();

// Once the first window has shown its first frame: what can wait until then,
// so the player sees the title sooner. The window icon (rendering it and
// handing it to the window system) and Qt's own texts in Czech (the context
// menus of the text boxes, the action names a screen reader is given), loaded
// from Debian's qt6-translations-l10n whatever language the desktop speaks;
// without that package those stay in English. Called once.
void setUpAfterFirstFrame();

} // namespace velmora
