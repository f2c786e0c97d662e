// Ships and the equipment fitted to them.
#pragma once

#include "rules/game_state.h"

namespace velmora {

// The ship flown now: the one whose flag is set, Corvane when none is.
Ship currentShip(const GameState& state);
Int32 shipCapacity(Ship ship);

// Brisel, Nomaro or Talvessa; Corvane is never for sale.
ActionResult buyShip(GameState& state, Ship ship);
ActionResult buyShipItem(GameState& state, ShipItem item);

} // namespace velmora
