// What the game asks of the toolkit before its first window: which window
// system to use, and the application's name, style, icon and accessibility.
#pragma once

namespace velmora {

// Before the QApplication exists.
void choosePlatform();

// Right after the QApplication exists; the window tests call it too, so they
// run the game as players get it.
void setUpApplication();

} // namespace velmora
