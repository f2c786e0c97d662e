// Turns the outcome of a rules operation into what the player sees.
#pragma once

#include "rules/game_state.h"

class QWidget;

namespace velmora {

// What the game window does once the boxes of an outcome have been closed.
enum class AfterBoxes {
    Redraw, // the game goes on with a changed state
    Nothing, // an unreadable quantity: nothing has changed, not even the player's own typing
    EndGame, // the game is over: the window closes without a redraw
};

// Shows the messages of an outcome one box at a time over `window`, up to
// the one that ended the game, and says what the window does next.
AfterBoxes presentResult(const TradeOutcome& outcome, QWidget* window);
AfterBoxes presentResult(const ActionResult& result, QWidget* window);

} // namespace velmora
