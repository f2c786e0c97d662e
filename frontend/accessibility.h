// How screen readers see the game's own widgets.
#pragma once

namespace velmora {

// Pictures are graphics, the game's windows are windows and its boxes alerts.
void installAccessibility();

} // namespace velmora
