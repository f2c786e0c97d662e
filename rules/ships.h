// Ships and the equipment fitted to them.
#pragma once

#include "rules/game_state.h"

namespace velmora {

// The ship flown now: the one whose flag is set, Corvane when none is.
Ship currentShip(const GameState& state);
Int32 shipCapacity(Ship ship);

// Brisel, Nomaro or Talvessa. Corvane is never for sale and asking for it is
// the caller's mistake: a debug build stops on it, a release build refuses it
// with a message and changes nothing.
ActionResult buyShip(GameState& state, Ship ship);
ActionResult buyShipItem(GameState& state, ShipItem item);

} // namespace velmora
