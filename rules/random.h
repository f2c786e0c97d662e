// The game's only source of chance, injected into the operations that draw.
#pragma once

#include "rules/money.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

namespace velmora {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniformly distributed whole number from 0 to n - 1; n is at least 1.
    virtual Int32 random(Int32 n) = 0;
};

// The generator of a real game. mt19937_64 and our own bounded draw are both
// fully specified, so a seed replays the same game with every compiler and
// standard library (std::uniform_int_distribution is not portable that way).
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    Int32 random(Int32 n) override;

    // A seed taken from the clock, for the one seeding at start-up.
    static std::uint64_t clockSeed();
    // A seed as a person writes it (VELMORA_SEED): decimal digits alone,
    // within 64 bits; anything else is no seed.
    static std::optional<std::uint64_t> parseSeed(std::string_view text);

private:
    std::mt19937_64 engine_;
};

} // namespace velmora
