/*
 * Sells the base's one-time items and its single enlargement, changing the game state only when
 * every condition is met. A purchase looks up its table row, lets buyEquipment check and charge
 * it, then shifts the daily income; the flags set that way are the ones the enlargement later
 * requires. Refusals come back as messages, so an empty message list means the purchase went
 * through.
 */
#include "rules/base.h"

#include "rules/equipment.h"

namespace velmora {

namespace {

struct ItemInfo {
    Equipment equipment;
    Int32 incomeChange;
};

const ItemInfo& info(BaseItem item)
{
    // Rows follow the order of the BaseItem enumerators, because the item's numeric value is the
    // index; reordering either one alone would sell the wrong item.
    static const ItemInfo table[] = {
        {{25000, &GameState::hasBar, "Bar už je postavený.", "Nemáte dostatek kreditů ! (Potřebujete 25 000)"}, 500},
        {{15000, &GameState::hasMarket, "Tržiště je již postaveno.", "Nemáte dostatek kreditů ! (Potřebujete 15 000)"},
            200},
        {{5000, &GameState::hasGuard, "Garvonská stráž již byla najmuta.",
             "Nemáte dostatek kreditů. (Potřebujete 5 000)"},
            -100},
        {{20000, &GameState::hasFederationOffice, "Federace již zde má svou kancelář.",
             "Nemáte dostatek kreditů ! (Potřebujete 20 000)"},
            300},
        {{25000, &GameState::hasBaseWeapons, "Zbraně jsou již nainstalovány.",
             "Nemáte dostatek kreditů ! (Potřebujete 25 000)"},
            0},
        {{20000, &GameState::hasShields, "Štítový generátor je již nainstalován.",
             "Nemáte dostatek kreditů (Potřebujete 20 000)"},
            0},
    };
    return table[static_cast<int>(item)];
}

constexpr Int32 kEnlargementPrice = 200000;

} // namespace

ActionResult buyBaseItem(GameState& state, BaseItem item)
{
    const ItemInfo& wanted = info(item);
    ActionResult result = buyEquipment(state, wanted.equipment);
    // The change can be negative: the guard lowers dailyIncome by 100.
    if (result.messages.empty())
        state.dailyIncome = wrapAdd(state.dailyIncome, wanted.incomeChange);
    return result;
}

ActionResult enlargeBase(GameState& state)
{
    ActionResult result;
    // No check returns early, so one refusal can carry several messages.
    if (state.baseEnlarged)
        result.add("Základna již byla zvětšena.");
    if (state.credits < kEnlargementPrice)
        result.add("Nemáte dostatek kreditů. (Potřebujete 200 000)");
    const bool complete = state.hasBar && state.hasMarket && state.hasGuard && state.hasFederationOffice
        && state.hasBaseWeapons && state.hasShields;
    if (!complete)
        result.add("Pro rozšíření základny potřebujete kompletní vábavu.");
    if (result.messages.empty()) {
        // Starting from zero, the six items add up to 900, which becomes 2700 here.
        state.dailyIncome = wrapMul(state.dailyIncome, 3);
        state.credits = wrapSub(state.credits, kEnlargementPrice);
        state.baseEnlarged = true;
        refreshCanBuy(state);
    }
    return result;
}

} // namespace velmora
