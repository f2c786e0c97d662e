// Equipment for the ship or the base: bought once, then kept for the rest of
// the game.
#pragma once

#include "rules/game_state.h"

namespace velmora {

struct Equipment {
    Int32 price;
    bool GameState::*flag;
    const char* alreadyOwned;
    const char* tooExpensive;
};

// Names every unmet condition, owned first, then credits, and then changes
// nothing; otherwise takes the price and marks the item owned. A caller that
// adds more to the purchase does so only when the result has no messages.
inline ActionResult buyEquipment(GameState& state, const Equipment& item)
{
    ActionResult result;
    if (state.*item.flag)
        result.add(item.alreadyOwned);
    if (state.credits < item.price)
        result.add(item.tooExpensive);
    if (result.messages.empty()) {
        state.credits = wrapSub(state.credits, item.price);
        state.*item.flag = true;
        refreshCanBuy(state);
    }
    return result;
}

} // namespace velmora
