#include "rules/random.h"

#include <cassert>
#include <charconv>
#include <chrono>
#include <system_error>

namespace velmora {

SeededRandom::SeededRandom(std::uint64_t seed)
    : engine_(seed)
{
}

Int32 SeededRandom::random(Int32 n)
{
    assert(n > 0);
    // Lemire's multiply-and-reject: unbiased, and almost never loops.
    const auto range = static_cast<std::uint64_t>(n);
    const std::uint64_t threshold = (0 - range) % range;
    for (;;) {
        const std::uint64_t x = engine_();
        const std::uint64_t hi = (x >> 32) * range;
        const std::uint64_t lo = (x & 0xFFFF'FFFFu) * range;
        // 96-bit product of x and range, split so that no 128-bit type is needed.
        const std::uint64_t mid = hi + (lo >> 32);
        const std::uint64_t low = (mid << 32) | (lo & 0xFFFF'FFFFu);
        if (low >= threshold)
            return static_cast<Int32>(mid >> 32);
    }
}

std::uint64_t SeededRandom::clockSeed()
{
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())
        ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::optional<std::uint64_t> SeededRandom::parseSeed(std::string_view text)
{
    // from_chars alone would also take a prefix of "12abc"; a sign it refuses.
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    if (text.empty() || error != std::errc {} || stop != end)
        return std::nullopt;
    return seed;
}

} // namespace velmora
