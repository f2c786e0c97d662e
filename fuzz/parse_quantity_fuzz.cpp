// Feeds arbitrary bytes to parseQuantity and compares its answer with a
// second, deliberately plain reading of the quantity form: strip the spaces,
// take the sign, recognise the marker, insist on digits to the end and let
// std::from_chars judge the size. Any disagreement, crash or undefined
// behaviour is a finding.
#include "rules/market.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace {

using velmora::ConversionError;
using velmora::Int32;

bool isDecimalDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool isHexDigit(char ch)
{
    return isDecimalDigit(ch) || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// The quantity the text stands for, or nothing when the text is not in the
// accepted form.
std::optional<Int32> plainReading(std::string_view text)
{
    const std::size_t firstNonSpace = text.find_first_not_of(' ');
    if (firstNonSpace == std::string_view::npos)
        return std::nullopt; // empty, or spaces only
    std::string_view rest = text.substr(firstNonSpace);

    bool minus = false;
    if (rest.front() == '+' || rest.front() == '-') {
        minus = rest.front() == '-';
        rest.remove_prefix(1);
    }

    int base = 10;
    for (std::string_view marker : {"0x", "0X", "$", "x", "X"}) {
        if (rest.starts_with(marker)) {
            base = 16;
            rest.remove_prefix(marker.size());
            break;
        }
    }

    if (rest.empty())
        return std::nullopt;
    for (char ch : rest)
        if (!(base == 16 ? isHexDigit(ch) : isDecimalDigit(ch)))
            return std::nullopt;

    std::uint64_t magnitude = 0;
    const auto [end, status] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    if (status == std::errc::result_out_of_range)
        return std::nullopt; // beyond 64 bits, so beyond 32 as well
    if (status != std::errc() || end != rest.data() + rest.size()) {
        std::fprintf(stderr, "the plain reading itself failed to read its digits\n");
        std::abort();
    }

    std::int64_t value = 0;
    if (base == 10) {
        if (magnitude > (minus ? 2147483648u : 2147483647u))
            return std::nullopt;
        value = minus ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > 0xFFFF'FFFFu)
            return std::nullopt;
        // Eight hex digits are a 32-bit two's-complement pattern; a minus
        // negates that number, and -(-2^31) is -2^31 again in 32 bits.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
        if (minus)
            value = -value;
    }
    return static_cast<Int32>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

[[noreturn]] void disagree(std::string_view text, const char* what)
{
    std::fprintf(stderr, "parseQuantity disagrees with the plain reading (%s) on %zu bytes:", what, text.size());
    for (unsigned char ch : text)
        std::fprintf(stderr, " %02x", ch);
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = velmora::parseQuantity(text);
    const std::optional<Int32> expected = plainReading(text);

    if (const auto* error = std::get_if<ConversionError>(&parsed)) {
        if (expected)
            disagree(text, "rejected a valid quantity");
        std::string message = "'";
        message.append(text);
        message += "' is not a valid integer value";
        if (error->message != message)
            disagree(text, "error text does not carry the input unchanged");
        return 0;
    }
    if (!expected)
        disagree(text, "accepted an invalid quantity");
    if (std::get<Int32>(parsed) != *expected)
        disagree(text, "read a different value");
    return 0;
}
