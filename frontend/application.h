// What the game asks of the toolkit before its first window: which window
// system to use, and the application's title, name, style, icon and
// accessibility.
#pragma once

#include <QString>

namespace velmora {

// The title of the application, of the main window and of every box.
inline const QString GameTitle = QStringLiteral("Velmora - Zorbex Radare");

// Before the QApplication exists.
void choosePlatform();

// Right after the QApplication exists; the window tests call it too, so they
// run the game as players get it.
void setUpApplication();

} // namespace velmora
