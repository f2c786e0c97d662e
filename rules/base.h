// The player's base: its six items and its one enlargement.
#pragma once

#include "rules/game_state.h"

namespace velmora {

ActionResult buyBaseItem(GameState& state, BaseItem item);
ActionResult enlargeBase(GameState& state);

} // namespace velmora
