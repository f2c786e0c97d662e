// Buying and selling the four goods at the day's prices.
#pragma once

#include "rules/game_state.h"

#include <string_view>
#include <variant>

namespace velmora {

// Reads a quantity the way the player may type it: leading spaces, one
// optional sign, then decimal digits or a hex marker ($, x, X, 0x, 0X) with
// hex digits, and nothing after the last digit.
std::variant<Int32, ConversionError> parseQuantity(std::string_view quantityText);

TradeOutcome buyGoods(GameState& state, Commodity c, std::string_view quantityText);
TradeOutcome sellGoods(GameState& state, Commodity c, std::string_view quantityText);

} // namespace velmora
