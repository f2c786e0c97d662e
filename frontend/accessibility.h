// How screen readers see the game's own widgets.
#pragma once

namespace velmora {

// Pictures are graphics, and the game's windows are windows.
void installAccessibility();

} // namespace velmora
