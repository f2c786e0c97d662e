// The generator of a real game. Every replay of a seed rests on its draws.
#include "rules/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace velmora {
namespace {

// These values pin the generator: drawn once from this seed with the bounds a
// game asks for. When one changes, a seed no longer replays the game it did,
// whether the engine, its seeding or the bounded draw moved.
TEST(SeededRandom, AFixedSeedAlwaysDrawsTheSameValues)
{
    struct Draw {
        Int32 n;
        Int32 value;
    };
    const Draw pinned[] = {
        {10000, 9225},
        {100, 28},
        {500, 265},
        {1000, 717},
        {2500, 30},
        {8, 1},
        {2147483647, 624866623},
        {2147483647, 1711596292},
        {3, 2},
        {1, 0},
    };
    SeededRandom random(20261216);
    for (const Draw& draw : pinned)
        EXPECT_EQ(random.random(draw.n), draw.value) << "Random(" << draw.n << ")";
}

TEST(SeededRandom, DrawsStayBelowTheBoundAndReachBothEndsOfTheRange)
{
    for (const Int32 n : {1, 8, 10000, std::numeric_limits<Int32>::max()}) {
        SCOPED_TRACE(::testing::Message() << "Random(" << n << ")");
        SeededRandom random(static_cast<std::uint64_t>(n));
        Int32 lowest = n;
        Int32 highest = -1;
        for (int i = 0; i < 20000; ++i) {
            const Int32 value = random.random(n);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Within an eighth of either end, which a draw narrowed to part of
        // the range, or shifted, would miss.
        EXPECT_LE(lowest, n / 8);
        EXPECT_GE(highest, n - 1 - n / 8);
    }
}

TEST(SeededRandom, ParsesASeedAsDecimalDigitsAloneWithin64Bits)
{
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> seed;
    };
    const Case cases[] = {
        {"0", 0},
        {"20261216", 20261216},
        {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeededRandom::parseSeed(c.text), c.seed) << '"' << c.text << '"';
}

} // namespace
} // namespace velmora
