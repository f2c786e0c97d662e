#include "rules/base.h"
#include "rules/loan.h"
#include "rules/market.h"
#include "rules/random.h"
#include "rules/ships.h"
#include "rules/travel.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ios>
#include <string>
#include <string_view>
#include <variant>

namespace velmora {
namespace {

// 64-bit FNV-1a over bytes fed in a fixed order, so the digest does not
// depend on the machine's byte order or on struct padding.
class Digest {
public:
    void byte(std::uint8_t b)
    {
        hash_ ^= b;
        hash_ *= 1099511628211u;
    }
    void number(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void int32(Int32 value) { number(static_cast<std::uint32_t>(value), 4); }
    void flag(bool value) { byte(value ? 1 : 0); }
    void text(std::string_view value)
    {
        number(value.size(), 4); // the length keeps "ab" + "c" apart from "a" + "bc"
        for (char ch : value)
            byte(static_cast<std::uint8_t>(ch));
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037u;
};

void fold(Digest& digest, const GameState& s)
{
    digest.int32(s.dailyIncome);
    digest.int32(s.loanDue);
    digest.int32(s.day);
    for (Commodity c : kCommodities)
        digest.int32(s.stock[c]);
    digest.int32(s.quantity);
    for (Commodity c : kCommodities)
        digest.int32(s.cost[c]);
    for (Commodity c : kCommodities)
        digest.int32(s.canBuy[c]);
    digest.int32(s.credits);
    digest.int32(s.capacity);
    for (Commodity c : kCommodities)
        digest.int32(s.price[c]);
    digest.number(std::bit_cast<std::uint64_t>(s.loan), 8);
    for (bool flag : {s.atEarth, s.atTavren, s.atOstvar, s.atSelmir, s.atBase, s.atKordun, s.smugglingRecord,
             s.ownsBrisel, s.ownsNomaro, s.ownsTalvessa, s.hasPhasers, s.hasTorpedoes, s.hasTractorBeam, s.hasHideout,
             s.hasBar, s.hasMarket, s.hasGuard, s.hasFederationOffice, s.hasBaseWeapons, s.hasShields, s.baseEnlarged})
        digest.flag(flag);
}

void fold(Digest& digest, const ActionResult& result)
{
    digest.number(result.messages.size(), 4);
    for (const std::string& message : result.messages)
        digest.text(message);
    digest.byte(static_cast<std::uint8_t>(result.ending));
    digest.number(result.ending == GameEnding::None ? 0 : result.endIndex, 4);
}

// Where a price stands within its range, in thousandths: 0 at the lowest.
Int32 pricePosition(const GameState& s, Commodity c)
{
    const testing::PriceRange range = testing::priceRange(c);
    return (s.price[c] - range.lowest) * 1000 / range.span;
}

Commodity cheapest(const GameState& s)
{
    Commodity best = Commodity::Food;
    for (Commodity c : kCommodities)
        if (pricePosition(s, c) < pricePosition(s, best))
            best = c;
    return best;
}

Commodity dearestAboard(const GameState& s)
{
    Commodity best = Commodity::Food;
    for (Commodity c : kCommodities)
        if (s.stock[c] > 0 && (s.stock[best] <= 0 || pricePosition(s, c) > pricePosition(s, best)))
            best = c;
    return best;
}

BaseItem nextBaseItem(const GameState& s)
{
    if (!s.hasGuard)
        return BaseItem::Guard;
    if (!s.hasShields)
        return BaseItem::Shields;
    if (!s.hasFederationOffice)
        return BaseItem::FederationOffice;
    if (!s.hasBaseWeapons)
        return BaseItem::BaseWeapons;
    if (!s.hasMarket)
        return BaseItem::Market;
    return BaseItem::Bar;
}

Ship nextShip(const GameState& s)
{
    switch (currentShip(s)) {
    case Ship::Corvane:
        return Ship::Brisel;
    case Ship::Brisel:
        return Ship::Nomaro;
    default:
        return Ship::Talvessa;
    }
}

// Typing slips, odd spellings and the extremes of the quantity box.
constexpr std::string_view kQuantityTexts[] = {
    "1",
    "5",
    "10",
    "25",
    "0",
    "-3",
    "  7",
    "+12",
    "$A",
    "0x10",
    "X1f",
    "abc",
    "",
    "12 ",
    "2147483647",
    "-2147483648",
};

// One action of a player who mostly trades sensibly and equips the base for
// safety first, but now and then picks anything or types anything.
ActionResult play(GameState& state, SeededRandom& player, SeededRandom& game, Digest& digest)
{
    const Int32 kind = player.random(20);
    const bool anything = player.random(8) == 0;
    digest.int32(kind);
    digest.flag(anything);
    if (kind < 9) {
        const bool buying = kind < 5;
        Commodity c;
        std::string text;
        if (anything) {
            c = kCommodities[static_cast<std::size_t>(player.random(4))];
            text = kQuantityTexts[player.random(static_cast<Int32>(std::size(kQuantityTexts)))];
        } else if (buying) {
            c = cheapest(state);
            const Int32 room = wrapSub(state.capacity, totalCargo(state));
            text = std::to_string(pricePosition(state, c) < 300 ? std::min(state.canBuy[c], room) : 0);
        } else {
            c = dearestAboard(state);
            text = std::to_string(pricePosition(state, c) > 500 ? state.stock[c] : 0);
        }
        digest.int32(static_cast<Int32>(c));
        digest.text(text);
        const TradeOutcome outcome = buying ? buyGoods(state, c, text) : sellGoods(state, c, text);
        if (const auto* error = std::get_if<ConversionError>(&outcome)) {
            digest.text(error->message);
            return {};
        }
        return std::get<ActionResult>(outcome);
    }
    if (kind < 15) {
        const Place place = kPlaces[static_cast<std::size_t>(player.random(6))];
        digest.int32(static_cast<Int32>(place));
        return travelTo(state, place, game);
    }
    if (kind == 15) {
        constexpr Ship ships[] = {Ship::Brisel, Ship::Nomaro, Ship::Talvessa};
        return buyShip(state, anything ? ships[player.random(3)] : nextShip(state));
    }
    if (kind == 16)
        return buyShipItem(state, static_cast<ShipItem>(player.random(4)));
    if (kind == 17)
        return buyBaseItem(state, anything ? static_cast<BaseItem>(player.random(6)) : nextBaseItem(state));
    if (kind == 18)
        return enlargeBase(state);
    return repayLoan(state);
}

// A recorded regression value: the digest of the games below as the rules
// played them when it was recorded. Re-record it only for an intended change
// of a rule, never to make a failing run pass.
constexpr std::uint64_t kRecordedDigest = 0x26b3a7fe5f2c467cu;

TEST(Replay, SeededGamesOfManyActionsPlayAsRecorded)
{
    // With these seeds the first game runs past day 100, through every ship,
    // the whole base and its enlargement to a victory; several bankruptcies
    // follow.
    SeededRandom game(177);
    SeededRandom player(11);
    Digest digest;
    GameState state;
    newGame(state, game);
    fold(digest, state);
    EXPECT_TRUE(testing::keepsInvariants(state));

    for (int action = 0; action < 600; ++action) {
        SCOPED_TRACE(::testing::Message() << "action " << action);
        const GameState before = state;
        const ActionResult result = play(state, player, game, digest);
        fold(digest, result);
        fold(digest, state);
        EXPECT_TRUE(testing::keepsInvariants(state));
        EXPECT_TRUE(testing::keepsPossessions(before, state));

        if (result.ending != GameEnding::None) {
            // The program would close here; the replay goes on with a new game.
            state = GameState {};
            newGame(state, game);
            fold(digest, state);
        }
    }

    EXPECT_EQ(digest.value(), kRecordedDigest) << "digest 0x" << std::hex << digest.value();
}

} // namespace
} // namespace velmora
