/*
 * Turns a quantity text into a number and carries out purchases and sales with it. Both trades
 * parse the text first and return a conversion error before touching the state. Once parsed, the
 * quantity is stored even if the trade is then refused. A completed trade updates credits and
 * stock together and then refreshes canBuy, while a refusal leaves those three alone.
 */
#include "rules/market.h"

#include <cstdint>
#include <string>

namespace velmora {

namespace {

ConversionError notAnInteger(std::string_view text)
{
    // Callers pass the original text, so leading spaces, sign and marker stay in the message; the
    // fuzz target compares it byte for byte.
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return ConversionError {std::move(message)};
}

int hexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

} // namespace

std::variant<Int32, ConversionError> parseQuantity(std::string_view quantityText)
{
    std::string_view rest = quantityText;
    // Only leading spaces are skipped; a tab, or a space after the digits, fails later as a
    // non-digit.
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);

    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    bool hex = false;
    // The marker comes after the sign, so "-$10" is -16. A lone "0" matches neither branch and is
    // read as decimal.
    if (!rest.empty() && (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X')) {
        hex = true;
        rest.remove_prefix(1);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        hex = true;
        rest.remove_prefix(2);
    }

    // Catches empty text, spaces only, and a sign or marker with nothing after it, such as "-" or
    // "0x".
    if (rest.empty())
        return notAnInteger(quantityText);

    // Accumulate in 64 bits and stop as soon as the value leaves the range,
    // so arbitrarily long runs of digits cannot overflow.
    std::uint64_t magnitude = 0;
    if (hex) {
        for (char ch : rest) {
            const int digit = hexDigitValue(ch);
            if (digit < 0)
                return notAnInteger(quantityText);
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
            if (magnitude > 0xFFFF'FFFFu)
                return notAnInteger(quantityText);
        }
        // The 32-bit pattern is a two's-complement number; a minus negates it.
        const auto pattern = static_cast<Int32>(static_cast<std::uint32_t>(magnitude));
        // "$FFFFFFFF" reads as -1, and "-$FFFFFFFF" therefore as 1.
        return negative ? wrapNeg(pattern) : pattern;
    }

    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (char ch : rest) {
        if (ch < '0' || ch > '9')
            return notAnInteger(quantityText);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(ch - '0');
        if (magnitude > limit)
            return notAnInteger(quantityText);
    }
    const auto value = static_cast<Int32>(static_cast<std::uint32_t>(magnitude));
    // For a magnitude of 2147483648 the cast already yields -2^31, which negates to itself in 32
    // bits.
    return negative ? wrapNeg(value) : value;
}

TradeOutcome buyGoods(GameState& state, Commodity c, std::string_view quantityText)
{
    const auto parsed = parseQuantity(quantityText);
    if (const auto* error = std::get_if<ConversionError>(&parsed))
        return *error;

    // Quantity and cost are written before the checks, so a refused purchase still leaves both in
    // the state.
    state.quantity = std::get<Int32>(parsed);
    state.cost[c] = wrapMul(state.quantity, state.price[c]);

    ActionResult result;
    if (state.cost[c] > state.credits)
        result.add("Nemáte dostatek kreditů.");
    if (state.quantity > state.capacity)
        result.add("Nemáte tak velký sklad.");
    // With capacity 100 and 60 units aboard, buying 50 fails only this check, while buying 120
    // fails the previous one too.
    if (wrapAdd(totalCargo(state), state.quantity) > state.capacity)
        result.add("Nedostatek místa ve skladu.");

    if (result.messages.empty()) {
        state.credits = wrapSub(state.credits, state.cost[c]);
        state.stock[c] = wrapAdd(state.stock[c], state.quantity);
        refreshCanBuy(state);
    }
    return result;
}

TradeOutcome sellGoods(GameState& state, Commodity c, std::string_view quantityText)
{
    const auto parsed = parseQuantity(quantityText);
    if (const auto* error = std::get_if<ConversionError>(&parsed))
        return *error;

    state.quantity = std::get<Int32>(parsed);

    ActionResult result;
    // The only condition of a sale; selling exactly the whole stock passes and leaves zero.
    if (state.quantity > state.stock[c]) {
        result.add("Tolik zboží nemáte.");
        return result;
    }
    state.credits = wrapAdd(state.credits, wrapMul(state.quantity, state.price[c]));
    state.stock[c] = wrapSub(state.stock[c], state.quantity);
    refreshCanBuy(state);
    return result;
}

} // namespace velmora
