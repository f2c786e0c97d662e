// 32-bit money arithmetic with two's-complement wrap-around.
//
// Credits, stock and counts are plain int32 values that wrap at 32 bits
// instead of saturating or failing. Signed overflow is undefined behaviour in
// C++, so every change of such a value goes through these helpers, which do
// the work in uint32 (where wrapping is defined) and convert back (which C++20
// defines as modular).
#pragma once

#include <cstdint>

namespace velmora {

using Int32 = std::int32_t;

constexpr Int32 wrapAdd(Int32 a, Int32 b)
{
    return static_cast<Int32>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr Int32 wrapSub(Int32 a, Int32 b)
{
    return static_cast<Int32>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr Int32 wrapMul(Int32 a, Int32 b)
{
    return static_cast<Int32>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

constexpr Int32 wrapNeg(Int32 a)
{
    return wrapSub(0, a);
}

} // namespace velmora
