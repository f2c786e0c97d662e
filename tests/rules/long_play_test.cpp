// A game of 50 000 days that never repays its loan. The loan compounds past
// every width it can be read in: the 32 bits of loanDue, the 64 bits of an
// integer truncation, the 53-bit significand of a double, and at last the
// largest double. At each crossing loanDue must still be the low 32 bits of
// the loan's whole part, and the game must go on being playable.
#include "rules/base.h"
#include "rules/loan.h"
#include "rules/ships.h"
#include "rules/travel.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace velmora {
namespace {

constexpr int kTrips = 50000;

// The first trip after which start x 1.015^n reaches `bound`, from logarithms;
// the rounding of the daily growth moves the real crossing by at most one.
int estimatedCrossing(double start, double bound)
{
    return static_cast<int>(std::ceil(std::log(bound / start) / std::log(1.015)));
}

// Every piece of equipment, so that no event costs money: the balance only
// grows, and the game would be won at the next departure above 2 000 000.
void equipFully(GameState& state)
{
    state.credits = 1'000'000;
    refreshCanBuy(state);
    for (ShipItem item : {ShipItem::Phasers, ShipItem::Torpedoes, ShipItem::TractorBeam, ShipItem::Hideout})
        ASSERT_TRUE(buyShipItem(state, item).messages.empty());
    for (BaseItem item : {BaseItem::Bar, BaseItem::Market, BaseItem::Guard, BaseItem::FederationOffice,
             BaseItem::BaseWeapons, BaseItem::Shields})
        ASSERT_TRUE(buyBaseItem(state, item).messages.empty());
}

TEST(LongPlay, FiftyThousandTripsKeepTheLoanDueDefinedThroughEveryWidthAndTheGameGoesOn)
{
    const double twoTo31 = 2147483648.0;
    const double twoTo63 = 9223372036854775808.0;
    const double twoTo84 = std::ldexp(1.0, 84);
    const double largest = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();

    for (const Int32 startingCredits : {30000, 39999}) { // the extremes of a new game
        SCOPED_TRACE(::testing::Message() << "starting with " << startingCredits << " credits");
        GameState state;
        testing::ScriptedRandom start {testing::failTest};
        start.expectNewGame(startingCredits, {50, 250, 750, 1500});
        newGame(state, start);
        equipFully(state);
        if (::testing::Test::HasFatalFailure())
            return;

        SeededRandom random(static_cast<std::uint64_t>(startingCredits));
        int crossed31 = 0, crossed63 = 0, crossed84 = 0, overflowed = 0;
        for (int trip = 1; trip <= kTrips; ++trip) {
            const double before = state.loan;
            // A player who stays in the game: never below zero at departure
            // (the equipment sees to that) and never above 2 000 000, where
            // spare money goes on changing ships.
            if (state.credits > 1'800'000) {
                const Ship other = currentShip(state) == Ship::Talvessa ? Ship::Nomaro : Ship::Talvessa;
                ASSERT_TRUE(buyShip(state, other).messages.empty());
            }
            const ActionResult result = travelTo(state, state.atEarth ? Place::Kordun : Place::Earth, random);
            ASSERT_EQ(result.ending, GameEnding::None) << "on trip " << trip;

            ASSERT_EQ(state.loanDue, testing::lowBitsOfWholePart(state.loan))
                << "on trip " << trip << " with a loan of " << std::fixed << state.loan;
            if constexpr (std::numeric_limits<long double>::digits == 64) {
                // The x87 multiplication is the growth the game means, bit for bit.
                ASSERT_EQ(state.loan, static_cast<double>(static_cast<long double>(before) * 1.015L))
                    << "on trip " << trip;
            }

            if (!crossed31 && state.loan >= twoTo31) {
                crossed31 = trip;
                // Just past 2^31 the truncated loan no longer fits and wraps
                // to a negative amount.
                EXPECT_LT(state.loanDue, 0);
                // Every starting loan of a new game gets there within these trips.
                EXPECT_GE(trip, 732);
                EXPECT_LE(trip, 751);
            }
            if (!crossed63 && state.loan >= twoTo63) {
                crossed63 = trip;
                // There is no 64-bit truncation any more, yet the rule goes on:
                // doubles this large are multiples of 2^11, and so is loanDue.
                EXPECT_EQ(state.loanDue % 2048, 0);
            }
            if (!crossed84 && state.loan >= twoTo84)
                crossed84 = trip;
            if (crossed84) {
                ASSERT_EQ(state.loanDue, 0) << "on trip " << trip; // no bits below 2^32 remain
            }
            if (!overflowed && std::isinf(state.loan))
                overflowed = trip;
            if (overflowed) {
                ASSERT_EQ(state.loan, inf) << "on trip " << trip; // and it stays there
            }
        }

        EXPECT_NEAR(crossed31, estimatedCrossing(startingCredits, twoTo31), 1);
        EXPECT_NEAR(crossed63, estimatedCrossing(startingCredits, twoTo63), 1);
        EXPECT_NEAR(crossed84, estimatedCrossing(startingCredits, twoTo84), 1);
        EXPECT_NEAR(overflowed, estimatedCrossing(startingCredits, largest), 1);
        EXPECT_EQ(state.day, kTrips + 1);

        // Thousands of days later the game still plays: the infinite loan is
        // repaid for its loanDue of 0, and it stays repaid.
        const Int32 credits = state.credits;
        EXPECT_TRUE(repayLoan(state).messages.empty());
        EXPECT_EQ(state.credits, credits);
        EXPECT_EQ(state.loan, 0.0);
        travelTo(state, state.atEarth ? Place::Kordun : Place::Earth, random);
        EXPECT_EQ(state.loan, 0.0);
        EXPECT_EQ(state.loanDue, 0);
        EXPECT_EQ(state.day, kTrips + 2);
    }
}

} // namespace
} // namespace velmora
