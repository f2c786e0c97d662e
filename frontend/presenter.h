// Turns the outcome of a rules operation into what the player sees.
#pragma once

#include "rules/game_state.h"

namespace velmora {

class TForm1;

// Shows the messages of `outcome` one box at a time, then ends the game or
// redraws the window.
void presentResult(TForm1& window, const TradeOutcome& outcome);
void presentResult(TForm1& window, const ActionResult& result);

} // namespace velmora
