/*
 * Sets up a new game and computes the figures derived from its state: how many units of each
 * commodity the credits can buy, and the total cargo. Prices and credits must both be set before
 * refreshCanBuy divides one by the other, and it has to run again after either changes for canBuy
 * to stay current.
 */
#include "rules/game_state.h"

#include "rules/loan.h"

#include <cassert>

namespace velmora {

ActionResult newGame(GameState& state, RandomSource& random)
{
    state.atEarth = true;
    state.atTavren = state.atOstvar = state.atSelmir = state.atBase = state.atKordun = false;

    state.smugglingRecord = false;
    state.ownsBrisel = state.ownsNomaro = state.ownsTalvessa = false;
    state.hasBar = state.hasMarket = state.hasGuard = false;
    state.hasFederationOffice = state.hasBaseWeapons = state.hasShields = false;
    state.hasPhasers = state.hasTorpedoes = state.hasTractorBeam = state.hasHideout = false;
    state.baseEnlarged = false;

    state.dailyIncome = 0;
    state.day = 1;
    for (Commodity c : kCommodities)
        state.stock[c] = 0;
    state.capacity = 100;
    // Drawn before the four prices, so moving this line would change the game that a given random
    // sequence produces.
    state.credits = 30000 + random.random(10000);
    // The starting credits are all borrowed: 34000 credits come with a loan and a loanDue of
    // 34000.
    state.loan = static_cast<double>(state.credits);
    state.loanDue = loanDueOf(state.loan);
    rollPrices(state, random);
    refreshCanBuy(state);
    state.quantity = 0;
    return {};
}

void rollPrices(GameState& state, RandomSource& random)
{
    state.price[Commodity::Food] = 50 + random.random(100);
    state.price[Commodity::Syntheol] = 250 + random.random(500);
    state.price[Commodity::Dilithium] = 750 + random.random(1000);
    state.price[Commodity::Weapons] = 1500 + random.random(2500);
}

void refreshCanBuy(GameState& state)
{
    // Prices are never below 50 once a game runs, so the division is safe and
    // cannot be INT32_MIN / -1. C++ division truncates toward zero, as wanted.
    for (Commodity c : kCommodities) {
        assert(state.price[c] > 0 && "prices are set by newGame");
        // With 1000 credits and a price of 300 this gives 3.
        state.canBuy[c] = state.credits / state.price[c];
    }
}

Int32 totalCargo(const GameState& state)
{
    Int32 sum = 0;
    for (Commodity c : kCommodities)
        sum = wrapAdd(sum, state.stock[c]);
    return sum;
}

} // namespace velmora
