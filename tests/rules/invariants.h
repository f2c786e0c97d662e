// What holds in every game, whatever the player does and whatever the draws,
// worked out apart from the rules wherever that is possible. The replay test
// and the game fuzzer check it after every action. Plain C++ without a test
// framework, so that the fuzz build needs none: each check names the first
// fact it finds broken, or answers nullptr; GoogleTest wraps it in an
// assertion (test_game.h), the fuzzer in an abort.
#pragma once

#include "rules/game_state.h"
#include "rules/loan.h"

#include <cmath>
#include <cstdint>

namespace velmora::testing {

// The low 32 bits of the loan's whole part: fmod is exact for every double,
// so the remainder modulo 2^32 of the whole part is that bit pattern,
// whatever the size of the loan.
inline Int32 lowBitsOfWholePart(double loan)
{
    if (!std::isfinite(loan))
        return 0;
    const double low = std::fmod(std::trunc(std::fabs(loan)), 4294967296.0);
    const auto bits = static_cast<std::uint32_t>(low);
    return static_cast<Int32>(loan < 0 ? 0u - bits : bits);
}

// The prices a commodity can have: lowest + Random(span).
struct PriceRange {
    Int32 lowest;
    Int32 span;
};

constexpr PriceRange priceRange(Commodity c)
{
    switch (c) {
    case Commodity::Food:
        return {50, 100};
    case Commodity::Syntheol:
        return {250, 500};
    case Commodity::Dilithium:
        return {750, 1000};
    case Commodity::Weapons:
        return {1500, 2500};
    }
    return {0, 0};
}

// The hold of the ship owned, from the ownership flags alone.
inline Int32 capacityOfShipOwned(const GameState& s)
{
    if (s.ownsBrisel)
        return 200;
    if (s.ownsNomaro)
        return 400;
    if (s.ownsTalvessa)
        return 800;
    return 100;
}

// The facts about one state. The prices come before canBuy, which divides by them.
inline const char* brokenInvariant(const GameState& s)
{
    if (s.atEarth + s.atTavren + s.atOstvar + s.atSelmir + s.atBase + s.atKordun != 1)
        return "exactly one place flag is set";
    if (s.ownsBrisel + s.ownsNomaro + s.ownsTalvessa > 1)
        return "at most one of Brisel, Nomaro and Talvessa is owned";
    if (s.capacity != capacityOfShipOwned(s))
        return "capacity is the hold of the ship owned";
    for (Commodity c : kCommodities) {
        const PriceRange range = priceRange(c);
        if (s.price[c] < range.lowest || s.price[c] >= range.lowest + range.span)
            return "every price lies in its commodity's range";
    }
    for (Commodity c : kCommodities)
        if (s.canBuy[c] != s.credits / s.price[c])
            return "canBuy is credits / price for every commodity";
    if (std::isnan(s.loan) || s.loan < 0.0)
        return "the loan is a number and not below 0";
    if (s.loanDue != loanDueOf(s.loan))
        return "loanDue is loanDueOf(loan)";
    if (s.loanDue != lowBitsOfWholePart(s.loan))
        return "loanDue is the low 32 bits of the loan's whole part";
    if (s.day < 1)
        return "the day is 1 or later";
    return nullptr;
}

// What an action may not take away: equipment, base items, the enlargement
// and the smuggling record stay once had. Names the first flag lost.
inline const char* lostPossession(const GameState& before, const GameState& after)
{
    struct Kept {
        bool GameState::*flag;
        const char* name;
    };
    static constexpr Kept kept[] = {{&GameState::hasPhasers, "hasPhasers"}, {&GameState::hasTorpedoes, "hasTorpedoes"},
        {&GameState::hasTractorBeam, "hasTractorBeam"}, {&GameState::hasHideout, "hasHideout"},
        {&GameState::hasBar, "hasBar"}, {&GameState::hasMarket, "hasMarket"}, {&GameState::hasGuard, "hasGuard"},
        {&GameState::hasFederationOffice, "hasFederationOffice"}, {&GameState::hasBaseWeapons, "hasBaseWeapons"},
        {&GameState::hasShields, "hasShields"}, {&GameState::baseEnlarged, "baseEnlarged"},
        {&GameState::smugglingRecord, "smugglingRecord"}};
    for (const Kept& k : kept)
        if (before.*k.flag && !(after.*k.flag))
            return k.name;
    return nullptr;
}

} // namespace velmora::testing
