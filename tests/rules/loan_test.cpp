/*
 * Checks the two steps a loan goes through on a trip: growLoan multiplies it by 1.015, rounding as
 * the x87 format does, and loanDueOf cuts it to a 32-bit amount. The tests share no state. They
 * compare doubles for exact equality, since an error in the last bit would compound over later
 * trips.
 */
#include "rules/loan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace velmora {
namespace {

TEST(LoanGrowth, FollowsTheKnownSequence)
{
    double loan = 30000.0;
    const double expected[] = {30450.0, 30906.75, 31370.35125};
    const Int32 expectedDue[] = {30450, 30906, 31370};
    for (int day = 0; day < 3; ++day) {
        // The fraction is carried into the next day and only the due amount is cut. Growing the
        // cut 30906 instead of 30906.75 would give 31369.59, so 31369 due on the third day instead
        // of 31370.
        loan = growLoan(loan);
        EXPECT_EQ(loan, expected[day]) << "after trip " << day + 1;
        EXPECT_EQ(loanDueOf(loan), expectedDue[day]) << "after trip " << day + 1;
    }
}

TEST(LoanGrowth, EightHundredTripsKeepEveryBitWhereAPlainProductDrifts)
{
    double exact = 30000.0;
    double plain = 30000.0;
    for (int trip = 0; trip < 800; ++trip) {
        exact = growLoan(exact);
        plain *= 1.015;
    }
    EXPECT_EQ(exact, 4466373664.7736025);
    EXPECT_EQ(plain, 4466373664.7732658); // why the integer computation exists
}

TEST(LoanGrowth, ZeroStaysZeroAndInfinityStaysInfinite)
{
    EXPECT_EQ(growLoan(0.0), 0.0);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(growLoan(inf), inf);
    EXPECT_EQ(growLoan(std::numeric_limits<double>::max()), inf);
}

// Where long double is the x87 extended type, the hardware does exactly the
// rounding the game wants, so it is an independent oracle for every bit.
TEST(LoanGrowth, MatchesExtendedPrecisionHardwareBitForBit)
{
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double has no 64-bit significand here";
    } else {
        std::mt19937_64 bits(20261216);
        for (int i = 0; i < 200000; ++i) {
            // Clearing the sign bit leaves non-negative doubles of every magnitude, plus infinity
            // and NaN patterns, which are skipped.
            const double loan = std::bit_cast<double>(bits() & 0x7FFF'FFFF'FFFF'FFFFu);
            if (!std::isfinite(loan))
                continue;
            // This rounds twice, first to 64 significant bits and then to 53, and growLoan has to
            // reproduce both.
            const auto oracle = static_cast<double>(static_cast<long double>(loan) * 1.015L);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(growLoan(loan)), std::bit_cast<std::uint64_t>(oracle))
                << std::hexfloat << loan;
        }
    }
}

TEST(LoanDue, TruncatesTowardZeroAndKeepsTheLow32Bits)
{
    struct Case {
        double loan;
        Int32 due;
    };
    // 2^63 + 12288 is exact because doubles there lie 2048 apart. From 2^84 up the lowest
    // significand bit is worth at least 2^32, so the low 32 bits are zero.
    const Case cases[] = {
        {0.0, 0},
        {30000.0, 30000},
        {30000.99, 30000},
        {29999.99, 29999}, // just below a whole number: cut, never rounded up
        {2147483647.75, 2147483647},
        {2147483648.5, -2147483647 - 1},
        {4294967296.0, 0},
        {4294967297.9, 1},
        {9223372036854775808.0, 0}, // 2^63
        {9223372036854775808.0 + 4096.0 * 3, 12288}, // above 2^63 the same rule goes on
        {std::ldexp(1.0, 84), 0},
        {std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loanDueOf(c.loan), c.due) << std::fixed << c.loan;
}

} // namespace
} // namespace velmora
