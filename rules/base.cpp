#include "rules/base.h"

namespace velmora {

namespace {

struct ItemInfo {
    Int32 price;
    Int32 incomeChange;
    bool GameState::*flag;
    const char* alreadyThere;
    const char* tooExpensive;
};

const ItemInfo& info(BaseItem item)
{
    static const ItemInfo table[] = {
        {25000, 500, &GameState::hasBar, "Bar už je postavený.", "Nemáte dostatek kreditů ! (Potřebujete 25 000)"},
        {15000, 200, &GameState::hasMarket, "Tržiště je již postaveno.",
            "Nemáte dostatek kreditů ! (Potřebujete 15 000)"},
        {5000, -100, &GameState::hasGuard, "Garvonská stráž již byla najmuta.",
            "Nemáte dostatek kreditů. (Potřebujete 5 000)"},
        {20000, 300, &GameState::hasFederationOffice, "Federace již zde má svou kancelář.",
            "Nemáte dostatek kreditů ! (Potřebujete 20 000)"},
        {25000, 0, &GameState::hasBaseWeapons, "Zbraně jsou již nainstalovány.",
            "Nemáte dostatek kreditů ! (Potřebujete 25 000)"},
        {20000, 0, &GameState::hasShields, "Štítový generátor je již nainstalován.",
            "Nemáte dostatek kreditů (Potřebujete 20 000)"},
    };
    return table[static_cast<int>(item)];
}

constexpr Int32 kEnlargementPrice = 200000;

} // namespace

ActionResult buyBaseItem(GameState& state, BaseItem item)
{
    const ItemInfo& wanted = info(item);
    ActionResult result;
    if (state.*wanted.flag)
        result.add(wanted.alreadyThere);
    if (state.credits < wanted.price)
        result.add(wanted.tooExpensive);
    if (result.messages.empty()) {
        state.credits = wrapSub(state.credits, wanted.price);
        state.dailyIncome = wrapAdd(state.dailyIncome, wanted.incomeChange);
        state.*wanted.flag = true;
        refreshCanBuy(state);
    }
    return result;
}

ActionResult enlargeBase(GameState& state)
{
    ActionResult result;
    if (state.baseEnlarged)
        result.add("Základna již byla zvětšena.");
    if (state.credits < kEnlargementPrice)
        result.add("Nemáte dostatek kreditů. (Potřebujete 200 000)");
    const bool complete = state.hasBar && state.hasMarket && state.hasGuard && state.hasFederationOffice
        && state.hasBaseWeapons && state.hasShields;
    if (!complete)
        result.add("Pro rozšíření základny potřebujete kompletní vábavu.");
    if (result.messages.empty()) {
        state.dailyIncome = wrapMul(state.dailyIncome, 3);
        state.credits = wrapSub(state.credits, kEnlargementPrice);
        state.baseEnlarged = true;
        refreshCanBuy(state);
    }
    return result;
}

} // namespace velmora
