/*
 * Checks that repayLoan settles the loan in full or refuses and changes nothing. It weighs the
 * credits against the whole amount in loanDue; success clears loan and loanDue together and
 * recounts canBuy. Most checks compare the whole GameState with an expected copy, so a stray
 * change to an unrelated field fails too. The last test adds scripted trips, because travelTo is
 * where the loan grows.
 */
#include "rules/loan.h"
#include "rules/travel.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace testing;

const std::string kCannotRepay = "Nemáte dostatek kreditů na splacení úvěru.";

TEST(RepayLoan, StraightAfterTheStartRepaysEverythingAndLeavesNothing)
{
    // The opening credits equal the opening loan, so repaying at once leaves exactly zero.
    GameState state = startedGame({}, 34567);
    GameState expected = state;
    expected.credits = 0;
    expected.loan = 0.0;
    expected.loanDue = 0;
    expected.canBuy = fourValues(0, 0, 0, 0);

    EXPECT_EQ(repayLoan(state), ActionResult {});
    EXPECT_EQ(state, expected);
}

TEST(RepayLoan, TakesTheWholeCreditsDueOrNothingAtAll)
{
    struct Case {
        const char* name;
        Int32 credits;
        double loan;
        Int32 loanDue;
        Messages messages;
        Int32 creditsAfter = 0; // when repaid
        PerCommodity<Int32> canBuyAfter = {}; // at 50 / 250 / 750 / 1 500
    };
    // A wrapped due is negative, so taking it adds credits: 10 - (-5) = 15. With -2^31 due, 0 +
    // 2^31 wraps back to -2^31, and canBuy divides that toward zero: -2147483648 / 50 gives
    // -42949672.
    const Case cases[] = {
        {"one credit short", 30499, 30500.75, 30500, {kCannotRepay}},
        {"exactly the sum due", 30500, 30500.75, 30500, {}, 0},
        {"the fraction is forgiven", 40000, 30500.75, 30500, {}, 9500, fourValues(190, 38, 12, 6)},
        {"overdrawn with the loan outstanding", -1, 30000.0, 30000, {kCannotRepay}},
        {"already repaid: takes nothing", 500, 0.0, 0, {}, 500, fourValues(10, 2, 0, 0)},
        {"already repaid, with nothing", 0, 0.0, 0, {}, 0},
        {"already repaid, overdrawn", -1, 0.0, 0, {kCannotRepay}},
        // Past 2^31 credits the sum due wraps, and the repayment takes it as it is.
        {"sum due wrapped to -5", 10, 4294967291.0, -5, {}, 15},
        {"sum due wrapped to -2^31", 0, 2147483648.5, kMin, {}, kMin,
            fourValues(-42949672, -8589934, -2863311, -1431655)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState state = startedGame();
        // Place, day and cargo are moved off their starting values, so a repayment that reset them
        // would show in the comparison.
        state.atEarth = false;
        state.atTavren = true;
        state.day = 5;
        setStock(state, 1, 2, 3, 4);
        state.loan = c.loan;
        state.loanDue = c.loanDue;
        setCredits(state, c.credits);
        // Copied after the set-up is complete, so for a refusal it already is the expected result.
        GameState expected = state;
        if (c.messages.empty()) {
            expected.credits = c.creditsAfter;
            expected.loan = 0.0;
            expected.loanDue = 0;
            expected.canBuy = c.canBuyAfter;
        }

        const ActionResult result = repayLoan(state);

        EXPECT_EQ(result.messages, c.messages);
        EXPECT_EQ(result.ending, GameEnding::None);
        EXPECT_EQ(state, expected);
    }
}

TEST(RepayLoan, AfterARepaymentTheLoanStaysAtZeroAndRepayingAgainCostsNothing)
{
    GameState state = startedGame({}, 30050);
    ScriptedRandom random {failTest};
    // One quiet day for the trip to Tavren and three for the loop below; exhausted() then confirms
    // that each was used.
    for (int trip = 0; trip < 4; ++trip)
        random.expectTrip(TripEvent::QuietDay);

    travelTo(state, Place::Tavren, random);
    // 30050 x 1.015 = 30500.75, of which 30500 is due, so 40000 credits shrink to 9500.
    EXPECT_EQ(state.loan, 30500.75);
    EXPECT_EQ(state.loanDue, 30500);
    setCredits(state, 40000);

    EXPECT_EQ(repayLoan(state), ActionResult {});
    EXPECT_EQ(state.credits, 9500);
    EXPECT_EQ(state.loan, 0.0);
    EXPECT_EQ(state.loanDue, 0);

    EXPECT_EQ(repayLoan(state), ActionResult {});
    EXPECT_EQ(state.credits, 9500);

    for (Place place : {Place::Earth, Place::Base, Place::Ostvar}) {
        travelTo(state, place, random);
        EXPECT_EQ(state.loan, 0.0);
        EXPECT_EQ(state.loanDue, 0);
    }
    EXPECT_TRUE(random.exhausted());

    // A due of 0 is still compared with the balance, so an overdrawn player is refused even with
    // nothing left to repay.
    setCredits(state, -1);
    const GameState before = state;
    EXPECT_EQ(repayLoan(state).messages, Messages {kCannotRepay});
    EXPECT_EQ(state, before);
}

} // namespace
} // namespace velmora
