// The trip between places: the game's clock and its daily chance.
#pragma once

#include "rules/game_state.h"

#include <optional>
#include <string_view>

namespace velmora {

// The name the player sees for a place ("Země", "Základna", ...).
std::string_view placeCaption(Place place);

// Where the player is: the place whose flag is set; none before newGame.
std::optional<Place> currentPlace(const GameState& state);

ActionResult travelTo(GameState& state, Place place, RandomSource& random);

} // namespace velmora
