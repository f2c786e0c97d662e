// What the rules tests share: a game begun with known draws that a test then
// shapes by setting fields, the check every equipment purchase must pass, the
// invariants as assertions, and printers and row names so that a failure
// shows field names instead of raw bytes.
#pragma once

#include "invariants.h"
#include "rules/game_state.h"
#include "rules/travel.h"
#include "tests/scripted/scripted_random.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace velmora {

// An enumerator by its name, `names` listed in the order of the values from
// `first` on; a value outside them as a number, so that it still shows.
template <typename Enum, std::size_t N>
void printEnum(std::ostream* os, Enum value, const char* type, const char* const (&names)[N], int first = 0)
{
    const int index = static_cast<int>(value) - first;
    if (index >= 0 && index < static_cast<int>(N))
        *os << names[index];
    else
        *os << type << "(" << static_cast<int>(value) << ")";
}

// Found by GoogleTest through argument-dependent lookup.
inline void PrintTo(Commodity c, std::ostream* os)
{
    printEnum(os, c, "Commodity", {"Food", "Syntheol", "Dilithium", "Weapons"}, 1);
}

inline void PrintTo(Ship ship, std::ostream* os)
{
    printEnum(os, ship, "Ship", {"Corvane", "Brisel", "Nomaro", "Talvessa"});
}

inline void PrintTo(TripEvent event, std::ostream* os)
{
    printEnum(os, event, "TripEvent",
        {"SmallPirateShip", "LargePirateShip", "ShipInDistress", "CustomsSearch", "BrawlAtBase", "AttackOnBase",
            "QuietDay", "AnotherQuietDay"});
}

inline void PrintTo(GameEnding ending, std::ostream* os)
{
    printEnum(os, ending, "GameEnding", {"None", "Bankrupt", "Won", "Convicted"});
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

// Fails the running test at a draw the script did not expect, where the stack
// shows which rule drew (ScriptedRandom's complaint).
inline void failTest(const std::string& what)
{
    ADD_FAILURE() << what;
}

// A game just begun at Earth with 30 000 credits and a loan of as much.
inline GameState startedGame(Prices prices = {}, Int32 credits = 30000)
{
    GameState state;
    ScriptedRandom random {failTest};
    random.expectNewGame(credits, prices);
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

// A game some days in, away from Earth and from the base, with cargo, an
// income and a grown loan, so that a purchase touching any of them shows.
// It flies Corvane; a test that needs another ship sets it.
inline GameState gameUnderway()
{
    GameState state = startedGame();
    state.atEarth = false;
    state.atKordun = true;
    state.day = 12;
    state.loan = 34567.25;
    state.loanDue = 34567;
    state.dailyIncome = 300;
    setStock(state, 5, 6, 7, 8);
    state.quantity = 3;
    state.cost[Commodity::Syntheol] = 750;
    return state;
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

inline void PrintTo(Purse purse, std::ostream* os)
{
    printEnum(os, purse, "Purse", {"ExactPrice", "OneShort", "TenThousandOver", "Overdrawn"});
}

inline constexpr Purse kPurses[] = {Purse::ExactPrice, Purse::OneShort, Purse::TenThousandOver, Purse::Overdrawn};

// The invariants as assertions: EXPECT_TRUE(keepsInvariants(state)) names
// the broken fact and shows the whole state.
inline ::testing::AssertionResult keepsInvariants(const GameState& s)
{
    if (const char* broken = brokenInvariant(s))
        return ::testing::AssertionFailure() << "broken: " << broken << "\n  in " << ::testing::PrintToString(s);
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult keepsPossessions(const GameState& before, const GameState& after)
{
    if (const char* lost = lostPossession(before, after))
        return ::testing::AssertionFailure() << "lost " << lost << "\n  from " << ::testing::PrintToString(before)
                                             << "\n  to " << ::testing::PrintToString(after);
    return ::testing::AssertionSuccess();
}

// A name for a row of a parameterised test, made of its description:
// "large pirates, phasers only" becomes LargePiratesPhasersOnly and "to -5"
// becomes ToMinus5, as GoogleTest takes only letters, digits and '_'.
inline std::string testName(std::string_view description)
{
    std::string name;
    bool wordStart = true;
    for (std::size_t i = 0; i < description.size(); ++i) {
        const auto ch = static_cast<unsigned char>(description[i]);
        if (std::isalnum(ch)) {
            name += static_cast<char>(wordStart ? std::toupper(ch) : ch);
            wordStart = false;
        } else {
            if (ch == '-' && i + 1 < description.size() && std::isdigit(static_cast<unsigned char>(description[i + 1])))
                name += "Minus";
            wordStart = true;
        }
    }
    return name;
}

// A piece of equipment for the ship or the base, as the player should meet it.
template <typename Item> struct EquipmentRow {
    const char* name;
    Item item;
    Int32 price;
    bool GameState::*flag;
    std::string alreadyOwned;
    std::string tooExpensive;
    Int32 incomeChange = 0; // what owning it adds to the daily income
};

template <typename Item> void PrintTo(const EquipmentRow<Item>& row, std::ostream* os)
{
    *os << row.name;
}

// The cases of an equipment purchase: every row, owned already or not, with
// every balance.
template <typename Item> using EquipmentPurchase = std::tuple<EquipmentRow<Item>, bool, Purse>;

template <typename Item, std::size_t N> auto everyEquipmentPurchase(const EquipmentRow<Item> (&rows)[N])
{
    return ::testing::Combine(::testing::ValuesIn(rows), ::testing::Bool(), ::testing::ValuesIn(kPurses));
}

// Names such a case after the row, whether it is `owned` and the balance:
// TractorBeam_NotFitted_OneShort.
template <typename Item> auto equipmentPurchaseName(std::string owned)
{
    return [owned](const ::testing::TestParamInfo<EquipmentPurchase<Item>>& info) {
        const auto& [row, isOwned, purse] = info.param;
        return testName(row.name) + (isOwned ? "_" : "_Not") + owned + "_" + ::testing::PrintToString(purse);
    };
}

// What buying equipment must do, the ship's and the base's alike: name the
// item already owned and the credits short independently, and only when
// neither holds take the price, set the flag, change the income and recount
// canBuy. `state` flies its ship at prices 50 / 250 / 750 / 1 500.
template <typename Item>
void expectEquipmentPurchase(
    GameState state, const EquipmentPurchase<Item>& purchase, ActionResult (*buy)(GameState&, Item))
{
    const auto& [row, owned, purse] = purchase;
    state.*row.flag = owned;
    setCredits(state, creditsFor(purse, row.price));
    GameState expected = state;
    Messages messages;
    if (owned)
        messages.push_back(row.alreadyOwned);
    if (purse == Purse::OneShort || purse == Purse::Overdrawn)
        messages.push_back(row.tooExpensive);
    if (messages.empty()) {
        expected.*row.flag = true;
        expected.credits = purse == Purse::ExactPrice ? 0 : 10000;
        expected.canBuy = purse == Purse::ExactPrice ? fourValues(0, 0, 0, 0) : fourValues(200, 40, 13, 6);
        expected.dailyIncome = wrapAdd(expected.dailyIncome, row.incomeChange);
    }

    const ActionResult result = buy(state, row.item);

    EXPECT_EQ(result.messages, messages);
    EXPECT_EQ(result.ending, GameEnding::None);
    EXPECT_EQ(state, expected);
}

} // namespace testing
} // namespace velmora
