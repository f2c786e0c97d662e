#include "rules/market.h"
#include "rules/ships.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace velmora {
namespace {

using namespace testing;

const std::string kAlreadyFlown = "Tuto loď již máte.";
const std::string kBriselShort = "Nemáte dostatek kreditů ! (Potřebujete 30 000)";
const std::string kNomaroShort = "Nemáte dostatek kreditů ! (Potřebujete 60 000)";
const std::string kTalvessaShort = "Nemáte dostatek kreditů ! (Potřebujete 150 000)";

const char* nameOf(Ship ship)
{
    switch (ship) {
    case Ship::Corvane:
        return "Corvane";
    case Ship::Brisel:
        return "Brisel";
    case Ship::Nomaro:
        return "Nomaro";
    case Ship::Talvessa:
        return "Talvessa";
    }
    return "?";
}

void fly(GameState& state, Ship ship, Int32 capacity)
{
    state.ownsBrisel = ship == Ship::Brisel;
    state.ownsNomaro = ship == Ship::Nomaro;
    state.ownsTalvessa = ship == Ship::Talvessa;
    state.capacity = capacity;
}

// A game some days in, away from Earth, with cargo and a grown loan, so that
// a purchase touching any of them shows.
GameState gameUnderway()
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

// ---------------------------------------------------------------------------
// Ships

struct ShipCase {
    Ship flying;
    Int32 flyingCapacity;
    Int32 credits;
    Ship wanted;
    Messages messages;
    Int32 creditsAfter = 0; // when bought
    Int32 capacityAfter = 0;
    PerCommodity<Int32> canBuyAfter = {}; // at 50 / 250 / 750 / 1 500
};

TEST(BuyShip, ChecksOwnershipThenCreditsAndStopsAtTheFirstRefusal)
{
    constexpr Int32 kMin = std::numeric_limits<Int32>::min();
    const ShipCase cases[] = {
        {Ship::Corvane, 100, 30000, Ship::Brisel, {}, 0, 200},
        {Ship::Corvane, 100, 29999, Ship::Brisel, {kBriselShort}},
        {Ship::Corvane, 100, 60000, Ship::Nomaro, {}, 0, 400},
        {Ship::Corvane, 100, 59999, Ship::Nomaro, {kNomaroShort}},
        {Ship::Corvane, 100, 150000, Ship::Talvessa, {}, 0, 800},
        {Ship::Corvane, 100, 149999, Ship::Talvessa, {kTalvessaShort}},
        {Ship::Corvane, 100, -1, Ship::Brisel, {kBriselShort}},
        {Ship::Brisel, 200, kMin, Ship::Talvessa, {kTalvessaShort}},
        {Ship::Brisel, 200, 59999, Ship::Nomaro, {kNomaroShort}},
        // The ship already flown: only that message, whatever the balance.
        {Ship::Brisel, 200, 29999, Ship::Brisel, {kAlreadyFlown}},
        {Ship::Nomaro, 400, 1000000, Ship::Nomaro, {kAlreadyFlown}},
        {Ship::Talvessa, 800, -5, Ship::Talvessa, {kAlreadyFlown}},
        // A smaller ship can be bought; the big one brings nothing back.
        {Ship::Talvessa, 800, 40000, Ship::Brisel, {}, 10000, 200, fourValues(200, 40, 13, 6)},
        {Ship::Nomaro, 400, 200000, Ship::Talvessa, {}, 50000, 800, fourValues(1000, 200, 66, 33)},
    };
    for (const ShipCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
            << "flying " << nameOf(c.flying) << " with " << c.credits << " credits, buying " << nameOf(c.wanted));
        GameState state = gameUnderway();
        fly(state, c.flying, c.flyingCapacity);
        setCredits(state, c.credits);
        GameState expected = state;
        const bool bought = c.messages.empty();
        if (bought) {
            fly(expected, c.wanted, c.capacityAfter);
            expected.credits = c.creditsAfter;
            expected.canBuy = c.canBuyAfter;
        }

        const ActionResult result = buyShip(state, c.wanted);

        EXPECT_EQ(result.messages, c.messages);
        EXPECT_EQ(result.ending, GameEnding::None);
        EXPECT_EQ(state, expected);
        EXPECT_EQ(currentShip(state), bought ? c.wanted : c.flying);
        EXPECT_EQ(shipCapacity(currentShip(state)), state.capacity);
    }
}

TEST(BuyShip, NewGameFliesCorvaneWithRoomForAHundred)
{
    const GameState state = startedGame();
    EXPECT_EQ(currentShip(state), Ship::Corvane);
    EXPECT_EQ(shipCapacity(Ship::Corvane), 100);
}

TEST(BuyShip, DowngradeKeepsAllCargoAndTheMarketMeasuresAgainstTheSmallerHold)
{
    GameState state = gameUnderway();
    fly(state, Ship::Talvessa, 800);
    setStock(state, 150, 150, 150, 150);
    setCredits(state, 100000);

    EXPECT_EQ(buyShip(state, Ship::Brisel), ActionResult {});
    EXPECT_EQ(state.capacity, 200);
    EXPECT_EQ(state.stock, fourValues(150, 150, 150, 150));
    EXPECT_EQ(state.credits, 70000);

    const auto buy = [&state](const char* quantity) {
        const TradeOutcome outcome = buyGoods(state, Commodity::Food, quantity);
        return std::get<ActionResult>(outcome).messages;
    };
    EXPECT_EQ(buy("1"), Messages {"Nedostatek místa ve skladu."});
    EXPECT_EQ(buy("201"), (Messages {"Nemáte tak velký sklad.", "Nedostatek místa ve skladu."}));
    EXPECT_EQ(state.stock, fourValues(150, 150, 150, 150));
}

TEST(BuyShip, AShipGivenUpCanBeBoughtBackAtFullPrice)
{
    GameState state = gameUnderway();
    setCredits(state, 120000);

    EXPECT_EQ(buyShip(state, Ship::Brisel), ActionResult {});
    EXPECT_EQ(state.credits, 90000);
    EXPECT_EQ(buyShip(state, Ship::Nomaro), ActionResult {});
    EXPECT_EQ(state.credits, 30000);
    EXPECT_FALSE(state.ownsBrisel);

    EXPECT_EQ(buyShip(state, Ship::Brisel), ActionResult {});
    EXPECT_EQ(state.credits, 0);
    EXPECT_EQ(state.capacity, 200);
    EXPECT_TRUE(state.ownsBrisel);
    EXPECT_FALSE(state.ownsNomaro);
    EXPECT_FALSE(state.ownsTalvessa);
}

TEST(BuyShip, EquipmentStaysFittedOnEveryLaterShip)
{
    GameState state = gameUnderway();
    state.hasPhasers = state.hasHideout = true;
    setCredits(state, 300000);

    for (Ship ship : {Ship::Talvessa, Ship::Brisel, Ship::Nomaro}) {
        SCOPED_TRACE(nameOf(ship));
        EXPECT_EQ(buyShip(state, ship), ActionResult {});
        EXPECT_TRUE(state.hasPhasers);
        EXPECT_TRUE(state.hasHideout);
        EXPECT_FALSE(state.hasTorpedoes);
        EXPECT_FALSE(state.hasTractorBeam);
    }
    EXPECT_EQ(state.credits, 60000);

    const GameState before = state;
    EXPECT_EQ(
        buyShipItem(state, ShipItem::Phasers).messages, Messages {"Vaše loď je již vybavena phaserovými zbraněmi"});
    EXPECT_EQ(state, before);
}

// ---------------------------------------------------------------------------
// Ship equipment

struct ItemRow {
    const char* name;
    ShipItem item;
    Int32 price;
    bool GameState::*flag;
    std::string alreadyFitted;
    std::string tooExpensive;
};

const ItemRow kItemRows[] = {
    {"phasers", ShipItem::Phasers, 10000, &GameState::hasPhasers, "Vaše loď je již vybavena phaserovými zbraněmi",
        "Nemáte dostatek kreditů ! (Potřebujete 10 000)"},
    {"torpedoes", ShipItem::Torpedoes, 15000, &GameState::hasTorpedoes, "Vaše loď je již vybavena torpédy.",
        "Nemáte dostatek kreditů ! (Potřebujete 15 000)"},
    {"tractor beam", ShipItem::TractorBeam, 20000, &GameState::hasTractorBeam,
        "Vaše loď je již vybavena tažným paprskem.", "Nemáte dostatek kreditů ! (Potřebujete 20 000)"},
    {"hideout", ShipItem::Hideout, 25000, &GameState::hasHideout,
        "Vaše loď již má instalovanou speciální pašeráckou skrýš.", "Nemáte dostatek kreditů ! (Potřebujete 25 000)"},
};

TEST(BuyShipItem, ChecksFittedAndCreditsIndependentlyAndBuysOnlyWhenBothPass)
{
    for (const ItemRow& row : kItemRows) {
        for (bool fitted : {false, true}) {
            for (Purse purse : {Purse::ExactPrice, Purse::OneShort, Purse::TenThousandOver, Purse::Overdrawn}) {
                SCOPED_TRACE(::testing::Message()
                    << row.name << (fitted ? " already fitted, " : " not fitted, ") << purseName(purse));
                GameState state = gameUnderway();
                fly(state, Ship::Nomaro, 400);
                state.*row.flag = fitted;
                setCredits(state, creditsFor(purse, row.price));
                GameState expected = state;
                Messages messages;
                if (fitted)
                    messages.push_back(row.alreadyFitted);
                if (purse == Purse::OneShort || purse == Purse::Overdrawn)
                    messages.push_back(row.tooExpensive);
                if (messages.empty()) {
                    expected.*row.flag = true;
                    expected.credits = purse == Purse::ExactPrice ? 0 : 10000;
                    expected.canBuy = purse == Purse::ExactPrice ? fourValues(0, 0, 0, 0) : fourValues(200, 40, 13, 6);
                }

                const ActionResult result = buyShipItem(state, row.item);

                EXPECT_EQ(result.messages, messages);
                EXPECT_EQ(result.ending, GameEnding::None);
                EXPECT_EQ(state, expected);
            }
        }
    }
}

} // namespace
} // namespace velmora
