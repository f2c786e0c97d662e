#include "rules/loan.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace velmora {

namespace {

// 1.015 with a 64-bit significand: kFactorSignificand / 2^63, about 1.3e-20
// below 1.015.
constexpr std::uint64_t kFactorSignificand = 0x81EB'851E'B851'EB85u;

struct U128 {
    std::uint64_t hi;
    std::uint64_t lo;
};

// 64 x 64 -> 128-bit product from 32-bit halves, so no compiler extension is needed.
U128 multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t aLo = a & 0xFFFF'FFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFF'FFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo;
    const std::uint64_t lh = aLo * bHi;
    const std::uint64_t hl = aHi * bLo;
    const std::uint64_t hh = aHi * bHi;
    const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFF'FFFFu) + (hl & 0xFFFF'FFFFu);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFF'FFFFu)};
}

// Rounds value / 2^shift to the nearest integer, ties to even (shift 1..64).
// The caller makes sure the result fits in 64 bits, or handles its carry out.
std::uint64_t roundShift(U128 value, int shift)
{
    assert(shift >= 1 && shift <= 64);
    const std::uint64_t kept = shift == 64 ? value.hi : (value.hi << (64 - shift)) | (value.lo >> shift);
    const std::uint64_t dropped = shift == 64 ? value.lo : value.lo & ((std::uint64_t {1} << shift) - 1);
    const std::uint64_t half = std::uint64_t {1} << (shift - 1);
    if (dropped > half || (dropped == half && (kept & 1u) != 0))
        return kept + 1;
    return kept;
}

// The magnitude of a finite, non-zero double as m x 2^e with m a 53-bit
// integer; exact for every such double, subnormals included.
struct Split {
    std::uint64_t m;
    int e;
};

Split split(double value)
{
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), exponent - 53};
}

} // namespace

double growLoan(double loan)
{
    if (loan == 0.0 || !std::isfinite(loan))
        return loan * 1.015; // 0 stays 0, infinity stays infinity

    // Exact product m x factor: at most 117 bits, as hi:lo, times 2^e.
    const Split value = split(loan);
    const U128 p = multiply(value.m, kFactorSignificand);
    int e = value.e - 63;

    // Normalise to a 64-bit significand. The product is at least 2^115, so
    // its top bits always lie in hi and 52 or 53 bits lie below the 64 kept.
    const int extra = std::bit_width(p.hi);
    std::uint64_t significand64 = roundShift(p, extra);
    e += extra;
    if (significand64 == 0) { // rounding carried out of 64 bits
        significand64 = std::uint64_t {1} << 63;
        ++e;
    }

    // Then round the 64-bit significand to the 53 bits of a double, or to
    // fewer where the result falls among the subnormals (below 2^-1022).
    int drop = 11;
    if (e + 63 < -1022)
        drop = -1074 - e;
    const std::uint64_t significand53 = drop > 64 ? 0 : roundShift({0, significand64}, drop);
    e += drop;
    // ldexp is exact here, and overflows to infinity exactly when the rounded
    // value lies beyond the largest double.
    const double grown = std::ldexp(static_cast<double>(significand53), e);
    return loan < 0 ? -grown : grown;
}

Int32 loanDueOf(double loan)
{
    if (!std::isfinite(loan) || loan == 0.0)
        return 0;
    const auto [m, e] = split(loan);
    std::uint64_t whole;
    if (e >= 64)
        whole = 0;
    else if (e >= 0)
        whole = m << e; // only the low 32 bits matter, and they survive the shift
    else if (e > -64)
        whole = m >> -e;
    else
        whole = 0;
    const auto low = static_cast<std::uint32_t>(whole);
    return static_cast<Int32>(loan < 0 ? 0u - low : low);
}

ActionResult repayLoan(GameState& state)
{
    ActionResult result;
    if (state.credits < state.loanDue) {
        result.add("Nemáte dostatek kreditů na splacení úvěru.");
        return result;
    }
    state.credits = wrapSub(state.credits, state.loanDue);
    state.loan = 0.0;
    state.loanDue = 0;
    refreshCanBuy(state);
    return result;
}

} // namespace velmora
