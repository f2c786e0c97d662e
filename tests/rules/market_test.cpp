#include "rules/market.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {
namespace {

using namespace testing;

const std::string kNoCredits = "Nemáte dostatek kreditů.";
const std::string kHoldTooSmall = "Nemáte tak velký sklad.";
const std::string kNoRoom = "Nedostatek místa ve skladu.";
const std::string kNotInStock = "Tolik zboží nemáte.";

std::string notAnInteger(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

ActionResult resultOf(const TradeOutcome& outcome)
{
    if (const auto* error = std::get_if<ConversionError>(&outcome)) {
        ADD_FAILURE() << "unexpected conversion error: " << error->message;
        return {};
    }
    return std::get<ActionResult>(outcome);
}

// ---------------------------------------------------------------------------
// Reading the quantity box

struct ParseCase {
    std::string_view text;
    std::optional<Int32> value; // nullopt: the text must be refused
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << "quantity text '" << c.text << "'";
}

// Spells out the characters a test name cannot hold, so that "-12", "+12"
// and " 12" each keep a name of their own.
std::string nameOfText(std::string_view text)
{
    if (text.empty())
        return "Empty";
    std::string name;
    for (char ch : text) {
        switch (ch) {
        case ' ':
            name += "Space";
            break;
        case '\t':
            name += "Tab";
            break;
        case '\n':
            name += "Newline";
            break;
        case '+':
            name += "Plus";
            break;
        case '-':
            name += "Minus";
            break;
        case '$':
            name += "Dollar";
            break;
        case '.':
            name += "Point";
            break;
        case ',':
            name += "Comma";
            break;
        default:
            name += ch; // letters and digits, as every text in the table holds
        }
    }
    return name;
}

constexpr std::nullopt_t kRefused = std::nullopt;

const ParseCase kParseCases[] = {
    // Decimal, with what may stand before it.
    {"12", 12},
    {"  12", 12},
    {"+12", 12},
    {"-12", -12},
    {"   -5", -5},
    {"0", 0},
    {"-0", 0},
    {"007", 7},
    {"00000000000000000000042", 42},
    {"2147483647", kMax},
    {"-2147483648", kMin},
    {"+2147483647", kMax},
    // Hexadecimal, every marker, with and without sign.
    {"$1F", 31},
    {"x1f", 31},
    {"X1F", 31},
    {"0x1F", 31},
    {"0X1f", 31},
    {"$aBc", 2748},
    {"-$1F", -31},
    {"+0x10", 16},
    {"  -x0", 0},
    {"$000000001F", 31}, // leading zeros are not significant digits
    {"$7FFFFFFF", kMax},
    {"$80000000", kMin}, // the top bit makes the pattern negative
    {"$FFFFFFFF", -1},
    {"-$FFFFFFFF", 1},
    {"-$80000000", kMin},
    // Nothing to read.
    {"", kRefused},
    {" ", kRefused},
    {"   ", kRefused},
    {"+", kRefused},
    {"-", kRefused},
    {"$", kRefused},
    {"x", kRefused},
    {"0x", kRefused},
    {"-0X", kRefused},
    {"+$", kRefused},
    // Something besides the number.
    {"abc", kRefused},
    {"12 ", kRefused},
    {" 12 ", kRefused},
    {"1 2", kRefused},
    {"- 12", kRefused},
    {"$ 1F", kRefused},
    {"\t12", kRefused},
    {"12\n", kRefused},
    {"+-12", kRefused},
    {"--12", kRefused},
    {"$-1", kRefused},
    {"0x+1", kRefused},
    {"1.5", kRefused},
    {"1e3", kRefused},
    {"1,000", kRefused},
    {"12a", kRefused},
    {"$1G", kRefused},
    {"$x1", kRefused},
    {"0xx1", kRefused},
    {"00x1F", kRefused},
    {"1F", kRefused},
    // Out of range.
    {"2147483648", kRefused},
    {"-2147483649", kRefused},
    {"99999999999999999999", kRefused},
    {"$100000000", kRefused},
    {"-$100000000", kRefused},
    {"0x123456789", kRefused},
};

class QuantityText : public ::testing::TestWithParam<ParseCase> { };

TEST_P(QuantityText, IsReadInAnAcceptedFormOrRefusedQuotingTheTextUnchanged)
{
    const ParseCase& c = GetParam();
    std::variant<Int32, ConversionError> expected = ConversionError {notAnInteger(c.text)};
    if (c.value)
        expected = *c.value;
    EXPECT_EQ(parseQuantity(c.text), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, QuantityText, ::testing::ValuesIn(kParseCases),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return nameOfText(info.param.text); });

TEST(ParseQuantity, ErrorTextKeepsEmptyAndSpacedInputAsTyped)
{
    const std::variant<Int32, ConversionError> abc = ConversionError {"'abc' is not a valid integer value"};
    const std::variant<Int32, ConversionError> empty = ConversionError {"'' is not a valid integer value"};
    const std::variant<Int32, ConversionError> spaced = ConversionError {"'  7 ' is not a valid integer value"};
    EXPECT_EQ(parseQuantity("abc"), abc);
    EXPECT_EQ(parseQuantity(""), empty);
    EXPECT_EQ(parseQuantity("  7 "), spaced);
}

// ---------------------------------------------------------------------------
// Trades that go through

class Market : public ::testing::Test {
protected:
    // Corvane (capacity 100) at prices 50 / 250 / 750 / 1 500.
    GameState state = startedGame();
};

TEST_F(Market, BuyingTheFreeRoomWithAllTheCreditsLeavesNothing)
{
    setStock(state, 0, 0, 40, 0);
    setCredits(state, 3000);
    GameState expected = state;
    expected.quantity = 60;
    expected.cost[Commodity::Food] = 3000;
    expected.credits = 0;
    expected.stock[Commodity::Food] = 60;
    expected.canBuy = fourValues(0, 0, 0, 0);

    const ActionResult result = resultOf(buyGoods(state, Commodity::Food, "60"));

    EXPECT_EQ(result, ActionResult {});
    EXPECT_EQ(state, expected);
    EXPECT_EQ(totalCargo(state), state.capacity);
}

TEST_F(Market, EveryTradeRecountsWhatTheCreditsBuyOfAllFourGoods)
{
    setStock(state, 0, 0, 0, 4);
    setCredits(state, 10000);

    EXPECT_EQ(resultOf(buyGoods(state, Commodity::Food, "10")), ActionResult {});
    EXPECT_EQ(state.credits, 9500);
    EXPECT_EQ(state.canBuy, fourValues(190, 38, 12, 6));

    GameState expected = state;
    expected.quantity = 4;
    expected.credits = 15500;
    expected.stock[Commodity::Weapons] = 0;
    expected.canBuy = fourValues(310, 62, 20, 10);
    EXPECT_EQ(resultOf(sellGoods(state, Commodity::Weapons, "4")), ActionResult {});
    EXPECT_EQ(state, expected); // selling never writes the cost
}

TEST_F(Market, SellingTheWholeStockEmptiesItAndPaysStockTimesPrice)
{
    setStock(state, 3, 30, 5, 0);
    setCredits(state, 10000);
    GameState expected = state;
    expected.quantity = 30;
    expected.credits = 17500;
    expected.stock[Commodity::Syntheol] = 0;
    expected.canBuy = fourValues(350, 70, 23, 11);

    EXPECT_EQ(resultOf(sellGoods(state, Commodity::Syntheol, "30")), ActionResult {});
    EXPECT_EQ(state, expected);
}

// ---------------------------------------------------------------------------
// The purchase checks, the same for every row of the market

struct BuyCase {
    std::string_view text;
    Int32 quantity;
    Int32 credits;
    std::array<Int32, 4> cargo = {0, 0, 30, 0}; // food, syntheol, dilithium, weapons
    Int32 cost; // quantity x 50, wrapped
    Messages messages;
    Int32 creditsAfter = 0; // when the purchase goes through
    Int32 canBuyAfter = 0; // the same for all four goods, as all prices are 50
};

const BuyCase kBuyCases[] = {
    // Exactly the credits and exactly the free room of 70 pass.
    {.text = "70", .quantity = 70, .credits = 3500, .cost = 3500, .messages = {}, .creditsAfter = 0, .canBuyAfter = 0},
    {.text = "70", .quantity = 70, .credits = 3499, .cost = 3500, .messages = {kNoCredits}},
    {.text = "71", .quantity = 71, .credits = 100000, .cost = 3550, .messages = {kNoRoom}},
    // A quantity equal to the capacity passes its own check but not the room check.
    {.text = "100", .quantity = 100, .credits = 100000, .cost = 5000, .messages = {kNoRoom}},
    {.text = "101", .quantity = 101, .credits = 100000, .cost = 5050, .messages = {kHoldTooSmall, kNoRoom}},
    {.text = "101", .quantity = 101, .credits = 5049, .cost = 5050, .messages = {kNoCredits, kHoldTooSmall, kNoRoom}},
    // Zero units cost nothing, yet the checks still judge the balance and the hold.
    {.text = "0", .quantity = 0, .credits = 0, .cost = 0, .messages = {}, .creditsAfter = 0, .canBuyAfter = 0},
    {.text = "0", .quantity = 0, .credits = -1, .cost = 0, .messages = {kNoCredits}},
    {.text = "0", .quantity = 0, .credits = 100000, .cargo = {150, 0, 0, 0}, .cost = 0, .messages = {kNoRoom}},
    // A negative quantity is a sale at the buying price, as long as the checks allow it.
    {.text = "-5", .quantity = -5, .credits = 0, .cost = -250, .messages = {}, .creditsAfter = 250, .canBuyAfter = 5},
    {.text = "-5", .quantity = -5, .credits = -250, .cost = -250, .messages = {}, .creditsAfter = 0, .canBuyAfter = 0},
    {.text = "-5", .quantity = -5, .credits = -251, .cost = -250, .messages = {kNoCredits}},
    {.text = "-5", .quantity = -5, .credits = 0, .cargo = {0, 110, 0, 0}, .cost = -250, .messages = {kNoRoom}},
    // A negative stock hides cargo from the room check; the capacity check still limits.
    {.text = "150",
        .quantity = 150,
        .credits = 100000,
        .cargo = {-100, 0, 0, 0},
        .cost = 7500,
        .messages = {kHoldTooSmall}},
    // -85 899 346 x 50 = -2^32 - 4, which wraps to a cost of -4.
    {.text = "-85899346",
        .quantity = -85899346,
        .credits = 0,
        .cost = -4,
        .messages = {},
        .creditsAfter = 4,
        .canBuyAfter = 0},
    // -50 000 000 x 50 = -2 500 000 000, which wraps to a large positive cost.
    {.text = "-50000000", .quantity = -50000000, .credits = 0, .cost = 1794967296, .messages = {kNoCredits}},
    // The hold's sum wraps too: 2^31 - 1 units aboard plus one is negative, so there is room.
    {.text = "1",
        .quantity = 1,
        .credits = 50,
        .cargo = {0, kMax, 0, 0},
        .cost = 50,
        .messages = {},
        .creditsAfter = 0,
        .canBuyAfter = 0},
    // Other spellings of a quantity buy the same.
    {.text = "  $A", .quantity = 10, .credits = 500, .cost = 500, .messages = {}, .creditsAfter = 0, .canBuyAfter = 0},
};

TEST(BuyGoods, ChecksCreditsCapacityAndRoomIndependentlyAndInOrderForEveryGood)
{
    for (const BuyCase& row : kBuyCases) {
        for (Commodity c : kCommodities) {
            SCOPED_TRACE(::testing::Message() << "buying '" << row.text << "' of " << ::testing::PrintToString(c)
                                              << " with " << row.credits << " credits");
            GameState state = startedGame({.food = 50, .syntheol = 50, .dilithium = 50, .weapons = 50});
            setStock(state, row.cargo[0], row.cargo[1], row.cargo[2], row.cargo[3]);
            state.quantity = 999;
            for (Commodity other : kCommodities)
                state.cost[other] = 777;
            setCredits(state, row.credits);

            GameState expected = state;
            expected.quantity = row.quantity;
            expected.cost[c] = row.cost;
            if (row.messages.empty()) {
                expected.credits = row.creditsAfter;
                expected.stock[c] = wrapAdd(expected.stock[c], row.quantity);
                expected.canBuy = fourValues(row.canBuyAfter, row.canBuyAfter, row.canBuyAfter, row.canBuyAfter);
            }

            const ActionResult result = resultOf(buyGoods(state, c, row.text));

            EXPECT_EQ(result.messages, row.messages);
            EXPECT_EQ(result.ending, GameEnding::None);
            EXPECT_EQ(state, expected);
        }
    }
}

// ---------------------------------------------------------------------------
// Selling, the same for every row of the market

struct SellCase {
    std::string_view text;
    Int32 quantity;
    Int32 stock;
    Int32 credits;
    Messages messages;
    Int32 creditsAfter = 0; // when the sale goes through
    Int32 stockAfter = 0;
    Int32 canBuyAfter = 0; // the same for all four goods, as all prices are 50
};

const SellCase kSellCases[] = {
    {.text = "30",
        .quantity = 30,
        .stock = 30,
        .credits = 1000,
        .messages = {},
        .creditsAfter = 2500,
        .stockAfter = 0,
        .canBuyAfter = 50},
    {.text = "31", .quantity = 31, .stock = 30, .credits = 1000, .messages = {kNotInStock}},
    // Selling looks at neither the capacity nor the balance.
    {.text = "500",
        .quantity = 500,
        .stock = 500,
        .credits = -30000,
        .messages = {},
        .creditsAfter = -5000,
        .stockAfter = 0,
        .canBuyAfter = -100},
    {.text = "0",
        .quantity = 0,
        .stock = 0,
        .credits = 1000,
        .messages = {},
        .creditsAfter = 1000,
        .stockAfter = 0,
        .canBuyAfter = 20},
    {.text = "0", .quantity = 0, .stock = -1, .credits = 1000, .messages = {kNotInStock}},
    // Selling a negative quantity buys, with no check of credits or room.
    {.text = "-5",
        .quantity = -5,
        .stock = 0,
        .credits = 100,
        .messages = {},
        .creditsAfter = -150,
        .stockAfter = 5,
        .canBuyAfter = -3},
    {.text = "-5",
        .quantity = -5,
        .stock = -5,
        .credits = 100,
        .messages = {},
        .creditsAfter = -150,
        .stockAfter = 0,
        .canBuyAfter = -3},
    {.text = "-5", .quantity = -5, .stock = -6, .credits = 100, .messages = {kNotInStock}},
    // The proceeds wrap: -2^32 - 4 becomes -4, and (2^31 - 1) x 50 becomes -50.
    {.text = "-85899346",
        .quantity = -85899346,
        .stock = 0,
        .credits = 0,
        .messages = {},
        .creditsAfter = -4,
        .stockAfter = 85899346,
        .canBuyAfter = 0},
    {.text = "2147483647",
        .quantity = kMax,
        .stock = kMax,
        .credits = 1000,
        .messages = {},
        .creditsAfter = 950,
        .stockAfter = 0,
        .canBuyAfter = 19},
};

TEST(SellGoods, RefusesOnlyMoreThanTheStockAndOtherwisePaysAtThePriceForEveryGood)
{
    for (const SellCase& row : kSellCases) {
        for (Commodity c : kCommodities) {
            SCOPED_TRACE(::testing::Message() << "selling '" << row.text << "' of " << ::testing::PrintToString(c)
                                              << " from a stock of " << row.stock);
            GameState state = startedGame({.food = 50, .syntheol = 50, .dilithium = 50, .weapons = 50});
            setStock(state, 7, 7, 7, 7);
            state.stock[c] = row.stock;
            state.quantity = 999;
            for (Commodity other : kCommodities)
                state.cost[other] = 777; // selling must leave these alone
            setCredits(state, row.credits);

            GameState expected = state;
            expected.quantity = row.quantity;
            if (row.messages.empty()) {
                expected.credits = row.creditsAfter;
                expected.stock[c] = row.stockAfter;
                expected.canBuy = fourValues(row.canBuyAfter, row.canBuyAfter, row.canBuyAfter, row.canBuyAfter);
            }

            const ActionResult result = resultOf(sellGoods(state, c, row.text));

            EXPECT_EQ(result.messages, row.messages);
            EXPECT_EQ(result.ending, GameEnding::None);
            EXPECT_EQ(state, expected);
        }
    }
}

// ---------------------------------------------------------------------------
// An unreadable quantity

TEST_F(Market, UnreadableQuantityChangesNothingNotEvenTheQuantity)
{
    setStock(state, 10, 10, 10, 10);
    state.quantity = 17;
    state.cost[Commodity::Food] = 99;
    const GameState before = state;

    using Trade = TradeOutcome (*)(GameState&, Commodity, std::string_view);
    const std::pair<const char*, Trade> trades[] = {{"buy", &buyGoods}, {"sell", &sellGoods}};
    for (const auto& [name, trade] : trades) {
        for (std::string_view text : {"abc", "", "12 ", "2147483648"}) {
            for (Commodity c : kCommodities) {
                SCOPED_TRACE(::testing::Message() << name << " '" << text << "' of " << ::testing::PrintToString(c));
                EXPECT_EQ(trade(state, c, text), TradeOutcome {ConversionError {notAnInteger(text)}});
                EXPECT_EQ(state, before);
            }
        }
    }
}

} // namespace
} // namespace velmora
