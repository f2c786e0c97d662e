#include "rules/game_state.h"
#include "rules/loan.h"
#include "rules/travel.h"
#include "test_game.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using testing::failTest;
using testing::ScriptedRandom;

TEST(NewGame, StartsAtEarthWithAnEqualLoanAndDrawsFiveTimesInOrder)
{
    GameState state;
    ScriptedRandom random {failTest};
    random.expectNewGame(31234, {60, 300, 800, 2000});
    const ActionResult result = newGame(state, random);

    EXPECT_TRUE(random.exhausted());
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(result.ending, GameEnding::None);
    EXPECT_EQ(state.credits, 31234);
    EXPECT_EQ(state.loan, 31234.0);
    EXPECT_EQ(state.loanDue, 31234);
    EXPECT_EQ(state.day, 1);
    EXPECT_EQ(state.capacity, 100);
    EXPECT_EQ(currentPlace(state), Place::Earth);
    EXPECT_EQ(state.price[Commodity::Food], 60);
    EXPECT_EQ(state.price[Commodity::Syntheol], 300);
    EXPECT_EQ(state.price[Commodity::Dilithium], 800);
    EXPECT_EQ(state.price[Commodity::Weapons], 2000);
    EXPECT_EQ(state.canBuy[Commodity::Food], 31234 / 60);
    EXPECT_EQ(state.canBuy[Commodity::Weapons], 31234 / 2000);
}

#ifndef NDEBUG
// Before newGame every price is 0, and counting what the credits buy would
// divide by it: a debug build stops there, whether the count is asked for
// directly or by an action that recounts. (A release build has no check.)
TEST(RefreshCanBuy, BeforeNewGameStopsADebugBuild)
{
    GameState state;
    EXPECT_DEATH(refreshCanBuy(state), "prices are set by newGame");
    EXPECT_DEATH(repayLoan(state), "prices are set by newGame");
}
#endif

} // namespace
} // namespace velmora
