/*
 * Checks the purchase of ships and of ship equipment, including what a purchase must leave alone.
 * A parameterised case shapes a game by setting its fields, copies it, edits the copy into the
 * expected result and compares whole states after the call, so a field changed by accident fails
 * just as a wrong price does. The plain tests carry one state through several purchases or provoke
 * a single refusal. Balances go through setCredits, because canBuy is part of the comparison and
 * has to match the credits before the rule runs.
 */
#include "rules/market.h"
#include "rules/ships.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace velmora {
namespace {

using namespace testing;

// The tables below copy these strings while they are initialised. Objects at namespace scope in
// one file are initialised in order of definition, so the texts have to stay above kShipCases.
const std::string kAlreadyFlown = "Tuto loď již máte.";
const std::string kBriselShort = "Nemáte dostatek kreditů ! (Potřebujete 30 000)";
const std::string kNomaroShort = "Nemáte dostatek kreditů ! (Potřebujete 60 000)";
const std::string kTalvessaShort = "Nemáte dostatek kreditů ! (Potřebujete 150 000)";

// Corvane has no flag of its own: passing it clears all three, and currentShip reads that as
// Corvane. The capacity is stored as given, so the caller must pass the one that belongs to the
// ship.
void fly(GameState& state, Ship ship, Int32 capacity)
{
    state.ownsBrisel = ship == Ship::Brisel;
    state.ownsNomaro = ship == Ship::Nomaro;
    state.ownsTalvessa = ship == Ship::Talvessa;
    state.capacity = capacity;
}

// ---------------------------------------------------------------------------
// Ships

struct ShipCase {
    Ship flying;
    Int32 flyingCapacity;
    Int32 credits;
    Ship wanted;
    // An empty list means that the purchase goes through; only then does the test read the three
    // fields below.
    Messages messages;
    Int32 creditsAfter = 0; // when bought
    Int32 capacityAfter = 0;
    // Credits left divided by each price, fractions dropped: 10 000 left gives 200, 40, 13 and 6.
    // The default suits rows that spend the last credit.
    PerCommodity<Int32> canBuyAfter = {}; // at 50 / 250 / 750 / 1 500
};

// The text also becomes the test's name, which GoogleTest requires to be unique, so two rows may
// not agree in ship flown, credits and ship wanted.
std::string describe(const ShipCase& c)
{
    return "flying " + ::testing::PrintToString(c.flying) + " with " + std::to_string(c.credits) + " credits buying "
        + ::testing::PrintToString(c.wanted);
}

void PrintTo(const ShipCase& c, std::ostream* os)
{
    *os << describe(c);
}

// Rows come in pairs around a price, such as 30 000 and 29 999 for Brisel. The kMin row catches a
// check that subtracts the price first, since that result would not fit an Int32.
const ShipCase kShipCases[] = {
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

class BuyShipRow : public ::testing::TestWithParam<ShipCase> { };

TEST_P(BuyShipRow, ChecksOwnershipThenCreditsAndStopsAtTheFirstRefusal)
{
    const ShipCase& c = GetParam();
    GameState state = gameUnderway();
    fly(state, c.flying, c.flyingCapacity);
    setCredits(state, c.credits);
    // Copied after setCredits, so a refusal has to leave canBuy untouched as well as the credits
    // and the ship.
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
    // Ties the capacity columns of the table to shipCapacity; a wrong figure in a row fails here
    // even when the purchase was refused.
    EXPECT_EQ(shipCapacity(currentShip(state)), state.capacity);
}

INSTANTIATE_TEST_SUITE_P(EveryCase, BuyShipRow, ::testing::ValuesIn(kShipCases),
    [](const ::testing::TestParamInfo<ShipCase>& info) { return testName(describe(info.param)); });

// The shipyard has no Corvane to offer, so only a faulty caller asks for one.
// A debug build stops it at once; a release build refuses and changes nothing
// rather than answer with the empty result of a purchase.
TEST(BuyShip, CorvaneIsNeverForSale)
{
    // Flying Corvane is included to show that this refusal comes before the message about a ship
    // already flown. The balance is ample, so credits cannot be the reason.
    for (Ship flying : {Ship::Corvane, Ship::Nomaro}) {
        SCOPED_TRACE(::testing::Message() << "flying " << ::testing::PrintToString(flying));
        GameState state = gameUnderway();
        fly(state, flying, shipCapacity(flying));
        setCredits(state, 1000000);
#ifndef NDEBUG
        // The call runs in a child process and its error output must contain this text, so the
        // parent's state is not changed.
        EXPECT_DEATH(buyShip(state, Ship::Corvane), "Corvane is never for sale");
#else
        const GameState before = state;
        EXPECT_EQ(buyShip(state, Ship::Corvane).messages, Messages {"Tato loď není na prodej."});
        EXPECT_EQ(state, before);
#endif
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
    // Cargo of 600 units is three times the hold of the ship about to be bought.
    setStock(state, 150, 150, 150, 150);
    setCredits(state, 100000);

    EXPECT_EQ(buyShip(state, Ship::Brisel), ActionResult {});
    EXPECT_EQ(state.capacity, 200);
    EXPECT_EQ(state.stock, fourValues(150, 150, 150, 150));
    EXPECT_EQ(state.credits, 70000);

    const auto buy = [&state](const char* quantity) {
        const TradeOutcome outcome = buyGoods(state, Commodity::Food, quantity);
        // std::get throws if the outcome holds another alternative, which fails the test.
        return std::get<ActionResult>(outcome).messages;
    };
    EXPECT_EQ(buy("1"), Messages {"Nedostatek místa ve skladu."});
    // 201 exceeds even an empty hold of 200, so both messages are due; a single unit above fails
    // only for lack of room.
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
    // The three ships cost 150 000, 30 000 and 60 000, which leaves the 60 000 checked after the
    // loop.
    setCredits(state, 300000);

    for (Ship ship : {Ship::Talvessa, Ship::Brisel, Ship::Nomaro}) {
        SCOPED_TRACE(::testing::PrintToString(ship));
        EXPECT_EQ(buyShip(state, ship), ActionResult {});
        EXPECT_TRUE(state.hasPhasers);
        EXPECT_TRUE(state.hasHideout);
        EXPECT_FALSE(state.hasTorpedoes);
        EXPECT_FALSE(state.hasTractorBeam);
    }
    EXPECT_EQ(state.credits, 60000);

    const GameState before = state;
    // The balance covers the phasers' price of 10 000, so being fitted already is the only ground
    // for refusal.
    EXPECT_EQ(
        buyShipItem(state, ShipItem::Phasers).messages, Messages {"Vaše loď je již vybavena phaserovými zbraněmi"});
    EXPECT_EQ(state, before);
}

// ---------------------------------------------------------------------------
// Ship equipment

const EquipmentRow<ShipItem> kItemRows[] = {
    {"phasers", ShipItem::Phasers, 10000, &GameState::hasPhasers, "Vaše loď je již vybavena phaserovými zbraněmi",
        "Nemáte dostatek kreditů ! (Potřebujete 10 000)"},
    {"torpedoes", ShipItem::Torpedoes, 15000, &GameState::hasTorpedoes, "Vaše loď je již vybavena torpédy.",
        "Nemáte dostatek kreditů ! (Potřebujete 15 000)"},
    {"tractor beam", ShipItem::TractorBeam, 20000, &GameState::hasTractorBeam,
        "Vaše loď je již vybavena tažným paprskem.", "Nemáte dostatek kreditů ! (Potřebujete 20 000)"},
    {"hideout", ShipItem::Hideout, 25000, &GameState::hasHideout,
        "Vaše loď již má instalovanou speciální pašeráckou skrýš.", "Nemáte dostatek kreditů ! (Potřebujete 25 000)"},
};

class BuyShipItemRow : public ::testing::TestWithParam<EquipmentPurchase<ShipItem>> { };

TEST_P(BuyShipItemRow, ChecksFittedAndCreditsIndependentlyAndBuysOnlyWhenBothPass)
{
    GameState state = gameUnderway();
    fly(state, Ship::Nomaro, 400);
    // The helper takes the state by value and sets the flag and the balance itself, so neither
    // needs preparing here.
    expectEquipmentPurchase(state, GetParam(), &buyShipItem);
}

INSTANTIATE_TEST_SUITE_P(
    EveryItem, BuyShipItemRow, everyEquipmentPurchase(kItemRows), equipmentPurchaseName<ShipItem>("Fitted"));

} // namespace
} // namespace velmora
