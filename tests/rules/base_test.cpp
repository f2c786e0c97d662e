/*
 * Checks the buying of base items and the enlargement of the base against tables of prices, income
 * changes and exact messages. One table, kItemRows, feeds the purchase tests, the fitted-out base
 * and the refusal cases, so its order matters to the flag arrays further down. The enlargement
 * tests set the item flags directly, while one test goes the whole way from buying six items to
 * enlarging. Most expectations compare the complete GameState, so a change to a field that should
 * have stayed as it was fails too.
 */
#include "rules/base.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace testing;

// The tests compare messages as whole strings, so wording, blanks and punctuation must equal what
// enlargeBase returns.
const std::string kAlreadyEnlarged = "Základna již byla zvětšena.";
const std::string kEnlargementShort = "Nemáte dostatek kreditů. (Potřebujete 200 000)";
const std::string kIncomplete = "Pro rozšíření základny potřebujete kompletní vábavu.";

// The last number of a row is what the item adds to the daily income.
const EquipmentRow<BaseItem> kItemRows[] = {
    {"bar", BaseItem::Bar, 25000, &GameState::hasBar, "Bar už je postavený.",
        "Nemáte dostatek kreditů ! (Potřebujete 25 000)", 500},
    {"market", BaseItem::Market, 15000, &GameState::hasMarket, "Tržiště je již postaveno.",
        "Nemáte dostatek kreditů ! (Potřebujete 15 000)", 200},
    {"guard", BaseItem::Guard, 5000, &GameState::hasGuard, "Garvonská stráž již byla najmuta.",
        "Nemáte dostatek kreditů. (Potřebujete 5 000)", -100},
    {"federation office", BaseItem::FederationOffice, 20000, &GameState::hasFederationOffice,
        "Federace již zde má svou kancelář.", "Nemáte dostatek kreditů ! (Potřebujete 20 000)", 300},
    {"base weapons", BaseItem::BaseWeapons, 25000, &GameState::hasBaseWeapons, "Zbraně jsou již nainstalovány.",
        "Nemáte dostatek kreditů ! (Potřebujete 25 000)", 0},
    {"shields", BaseItem::Shields, 20000, &GameState::hasShields, "Štítový generátor je již nainstalován.",
        "Nemáte dostatek kreditů (Potřebujete 20 000)", 0},
};

// Puts all items in place without buyBaseItem, so the enlargement tests do not depend on
// purchases. Credits are left for the caller to set.
void fitOut(GameState& state)
{
    for (const auto& row : kItemRows)
        state.*row.flag = true;
    // The sum of the table's income column: 500 + 200 - 100 + 300 + 0 + 0. It has to follow when a
    // row changes.
    state.dailyIncome = 900;
}

// ---------------------------------------------------------------------------
// Base items

class BuyBaseItemRow : public ::testing::TestWithParam<EquipmentPurchase<BaseItem>> { };

// The game underway already earns 300 a day: an item adds its change to that.
TEST_P(BuyBaseItemRow, ChecksOwnedAndCreditsIndependentlyAndBuysOnlyWhenBothPass)
{
    expectEquipmentPurchase(gameUnderway(), GetParam(), &buyBaseItem);
}

INSTANTIATE_TEST_SUITE_P(
    EveryItem, BuyBaseItemRow, everyEquipmentPurchase(kItemRows), equipmentPurchaseName<BaseItem>("Built"));

TEST(BuyBaseItem, AllSixInAnyOrderBringNineHundredADayAndEnlargingTriplesIt)
{
    struct Step {
        BaseItem item;
        Int32 incomeAfter;
    };
    // The second order is the first reversed. Each step holds the running total: the guard takes
    // 700 down to 600 in the first order, and 300 down to 200 in the second.
    const std::vector<std::vector<Step>> orders = {
        {{BaseItem::Bar, 500}, {BaseItem::Market, 700}, {BaseItem::Guard, 600}, {BaseItem::FederationOffice, 900},
            {BaseItem::BaseWeapons, 900}, {BaseItem::Shields, 900}},
        {{BaseItem::Shields, 0}, {BaseItem::BaseWeapons, 0}, {BaseItem::FederationOffice, 300}, {BaseItem::Guard, 200},
            {BaseItem::Market, 400}, {BaseItem::Bar, 900}},
    };
    for (std::size_t order = 0; order < orders.size(); ++order) {
        SCOPED_TRACE(::testing::Message() << "order " << order);
        GameState state = gameUnderway();
        state.dailyIncome = 0; // an empty base earns nothing
        // The six items cost 110 000 together, which leaves exactly the 200 000 that the
        // enlargement takes.
        setCredits(state, 310000);
        for (const Step& step : orders[order]) {
            // An empty ActionResult means success: no message and no ending.
            EXPECT_EQ(buyBaseItem(state, step.item), ActionResult {});
            EXPECT_EQ(state.dailyIncome, step.incomeAfter);
        }
        EXPECT_EQ(state.credits, 200000);

        EXPECT_EQ(enlargeBase(state), ActionResult {});
        EXPECT_EQ(state.dailyIncome, 2700);
        EXPECT_EQ(state.credits, 0);
    }
}

// ---------------------------------------------------------------------------
// Enlargement

TEST(EnlargeBase, WithEverythingInPlaceTriplesTheIncomeAndTakesTheMoney)
{
    struct Case {
        Int32 credits;
        Int32 creditsAfter;
        PerCommodity<Int32> canBuyAfter; // at 50 / 250 / 750 / 1 500
    };
    // The first case has exactly the price, which is enough. In the second, the 50 000 left buy 50
    // 000 / 750 = 66 of the third commodity, the fraction dropped.
    const Case cases[] = {
        {200000, 0, fourValues(0, 0, 0, 0)},
        {250000, 50000, fourValues(1000, 200, 66, 33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.credits << " credits");
        GameState state = gameUnderway();
        fitOut(state);
        setCredits(state, c.credits);
        // Copied before the call and changed in four fields only, so the comparison also proves
        // that the item flags and the rest of the state stay.
        GameState expected = state;
        expected.dailyIncome = 2700;
        expected.credits = c.creditsAfter;
        expected.baseEnlarged = true;
        expected.canBuy = c.canBuyAfter;

        EXPECT_EQ(enlargeBase(state), ActionResult {});
        EXPECT_EQ(state, expected);
    }
}

struct RefusalCase {
    const char* name;
    bool enlarged;
    Int32 credits;
    std::array<bool, 6> items; // in the order of the table above
    Messages messages;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. It prints the row's name where a failure would otherwise dump the struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr std::array<bool, 6> kAllItems = {true, true, true, true, true, true};
// Empty braces set all six to false.
constexpr std::array<bool, 6> kNoItems = {};

// Messages come in a fixed order: already enlarged, too few credits, incomplete. Each condition is
// checked on its own, so one refusal can carry several. Credits of 199 999 and 200 000 sit on both
// sides of the price, and each "no ..." row leaves out a single item to show that every one is
// required.
const RefusalCase kRefusalCases[] = {
    {"nothing built, one credit short", false, 199999, kNoItems, {kEnlargementShort, kIncomplete}},
    {"nothing built, overdrawn", false, -1, kNoItems, {kEnlargementShort, kIncomplete}},
    {"fitted out, one credit short", false, 199999, kAllItems, {kEnlargementShort}},
    {"fitted out, overdrawn", false, -200000, kAllItems, {kEnlargementShort}},
    {"no bar", false, 200000, {false, true, true, true, true, true}, {kIncomplete}},
    {"no market", false, 500000, {true, false, true, true, true, true}, {kIncomplete}},
    {"no guard", false, 200000, {true, true, false, true, true, true}, {kIncomplete}},
    {"no office", false, 200000, {true, true, true, false, true, true}, {kIncomplete}},
    {"no base weapons", false, 200000, {true, true, true, true, false, true}, {kIncomplete}},
    {"no shields", false, 200000, {true, true, true, true, true, false}, {kIncomplete}},
    {"enlarged, one credit short", true, 199999, kAllItems, {kAlreadyEnlarged, kEnlargementShort}},
    {"enlarged, rich", true, 1000000, kAllItems, {kAlreadyEnlarged}},
    // Items are never lost in play; set by hand, this shows the third
    // check does not depend on the first two.
    {"enlarged, short and incomplete", true, 0, kNoItems, {kAlreadyEnlarged, kEnlargementShort, kIncomplete}},
};

class EnlargeBaseRefusal : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(EnlargeBaseRefusal, NamesEveryUnmetConditionInOrderAndChangesNothing)
{
    const RefusalCase& c = GetParam();
    GameState state = gameUnderway();
    // Writes false as well as true, so flags that gameUnderway may have set do not leak into a
    // case.
    for (std::size_t i = 0; i < c.items.size(); ++i)
        state.*kItemRows[i].flag = c.items[i];
    // Not derived from the items: 600 stands even for a full base. It only has to be nonzero, so
    // that a wrongful tripling would show.
    state.dailyIncome = c.enlarged ? 2700 : 600;
    state.baseEnlarged = c.enlarged;
    setCredits(state, c.credits);
    // Taken after the whole setup and before the call, as the last check compares against it.
    const GameState before = state;

    const ActionResult result = enlargeBase(state);

    EXPECT_EQ(result.messages, c.messages);
    EXPECT_EQ(result.ending, GameEnding::None);
    EXPECT_EQ(state, before);
}

// GoogleTest accepts only unique names of letters, digits and underscores; the rows' names hold
// blanks and commas, so they pass through testName.
INSTANTIATE_TEST_SUITE_P(EveryCase, EnlargeBaseRefusal, ::testing::ValuesIn(kRefusalCases),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return testName(info.param.name); });

} // namespace
} // namespace velmora
