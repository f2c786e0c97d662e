// What the rules tests share: a game begun with known draws that a test then
// shapes by setting fields, and printers so that a failed comparison shows
// field names instead of raw bytes.
#pragma once

#include "rules/game_state.h"
#include "scripted_random.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <ostream>

namespace velmora {

// Found by GoogleTest through argument-dependent lookup.
inline void PrintTo(GameEnding ending, std::ostream* os)
{
    switch (ending) {
    case GameEnding::None:
        *os << "None";
        return;
    case GameEnding::Bankrupt:
        *os << "Bankrupt";
        return;
    case GameEnding::Won:
        *os << "Won";
        return;
    case GameEnding::Convicted:
        *os << "Convicted";
        return;
    }
    *os << "GameEnding(" << static_cast<int>(ending) << ")";
}

inline void PrintTo(const ActionResult& result, std::ostream* os)
{
    *os << "{messages:";
    for (const std::string& message : result.messages)
        *os << " \"" << message << "\"";
    *os << ", ending ";
    PrintTo(result.ending, os);
    *os << " at " << result.endIndex << "}";
}

inline void PrintTo(const ConversionError& error, std::ostream* os)
{
    *os << "ConversionError \"" << error.message << "\"";
}

inline void PrintTo(const GameState& s, std::ostream* os)
{
    const auto four = [os](const char* name, const PerCommodity<Int32>& v) {
        *os << name << " " << v[Commodity::Food] << "/" << v[Commodity::Syntheol] << "/" << v[Commodity::Dilithium]
            << "/" << v[Commodity::Weapons] << ", ";
    };
    *os << "{credits " << s.credits << ", loan " << s.loan << ", loanDue " << s.loanDue << ", dailyIncome "
        << s.dailyIncome << ", day " << s.day << ", capacity " << s.capacity << ", quantity " << s.quantity << ", ";
    four("stock", s.stock);
    four("cost", s.cost);
    four("price", s.price);
    four("canBuy", s.canBuy);
    *os << "at " << s.atEarth << s.atTavren << s.atOstvar << s.atSelmir << s.atBase << s.atKordun << ", record "
        << s.smugglingRecord << ", ships " << s.ownsBrisel << s.ownsNomaro << s.ownsTalvessa << ", ship items "
        << s.hasPhasers << s.hasTorpedoes << s.hasTractorBeam << s.hasHideout << ", base items " << s.hasBar
        << s.hasMarket << s.hasGuard << s.hasFederationOffice << s.hasBaseWeapons << s.hasShields << ", enlarged "
        << s.baseEnlarged << "}";
}

namespace testing {

using Messages = std::vector<std::string>;
inline constexpr Int32 kMin = std::numeric_limits<Int32>::min();
inline constexpr Int32 kMax = std::numeric_limits<Int32>::max();

struct Prices {
    Int32 food = 50;
    Int32 syntheol = 250;
    Int32 dilithium = 750;
    Int32 weapons = 1500;
};

// A game just begun at Earth with 30 000 credits and a loan of as much.
inline GameState startedGame(Prices prices = {}, Int32 credits = 30000)
{
    GameState state;
    ScriptedRandom random;
    random.expectNewGame(credits, prices.food, prices.syntheol, prices.dilithium, prices.weapons);
    newGame(state, random);
    EXPECT_TRUE(random.exhausted());
    return state;
}

// Sets the balance and keeps canBuy consistent with it, as any real action would.
inline void setCredits(GameState& state, Int32 credits)
{
    state.credits = credits;
    refreshCanBuy(state);
}

inline void setStock(GameState& state, Int32 food, Int32 syntheol, Int32 dilithium, Int32 weapons)
{
    state.stock[Commodity::Food] = food;
    state.stock[Commodity::Syntheol] = syntheol;
    state.stock[Commodity::Dilithium] = dilithium;
    state.stock[Commodity::Weapons] = weapons;
}

inline PerCommodity<Int32> fourValues(Int32 food, Int32 syntheol, Int32 dilithium, Int32 weapons)
{
    PerCommodity<Int32> values;
    values[Commodity::Food] = food;
    values[Commodity::Syntheol] = syntheol;
    values[Commodity::Dilithium] = dilithium;
    values[Commodity::Weapons] = weapons;
    return values;
}

// The balances that decide a purchase of equipment, relative to its price.
enum class Purse { ExactPrice, OneShort, TenThousandOver, Overdrawn };

inline Int32 creditsFor(Purse purse, Int32 price)
{
    switch (purse) {
    case Purse::ExactPrice:
        return price;
    case Purse::OneShort:
        return price - 1;
    case Purse::TenThousandOver:
        return price + 10000;
    case Purse::Overdrawn:
        return -1;
    }
    return 0;
}

inline const char* purseName(Purse purse)
{
    switch (purse) {
    case Purse::ExactPrice:
        return "exact price";
    case Purse::OneShort:
        return "one credit short";
    case Purse::TenThousandOver:
        return "10 000 over";
    case Purse::Overdrawn:
        return "overdrawn";
    }
    return "?";
}

} // namespace testing
} // namespace velmora
