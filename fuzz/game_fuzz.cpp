// Plays whole games whose every choice comes from the fuzzer's bytes: which
// action, with which quantity text or destination, and what the generator
// answers. After every action it checks what must hold in any game, whatever
// the player does, and that a refused action or an unreadable quantity left
// alone everything it must not touch.
//
// A game ends where the real one does: at the first ending, or when the bytes
// run out.
#include "rules/base.h"
#include "rules/game_state.h"
#include "rules/loan.h"
#include "rules/market.h"
#include "rules/ships.h"
#include "rules/travel.h"
#include "tests/rules/invariants.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using namespace velmora;

namespace {

// The generator of a fuzzed game: every draw is taken from the input, and
// every bound asked for and number answered is remembered, so the number and
// order of the draws are checked as well and a trip knows its event. For a
// long voyage it cycles through a short pattern of bytes from the input, so
// that thousands of days cost only a few bytes.
class FuzzRandom final : public RandomSource {
public:
    explicit FuzzRandom(FuzzedDataProvider& bytes)
        : bytes_(bytes)
    {
    }

    Int32 random(Int32 n) override
    {
        bounds.push_back(n);
        values.push_back(draw(n));
        return values.back();
    }

    void cycle(std::vector<std::uint8_t> pattern)
    {
        pattern_ = std::move(pattern);
        next_ = 0;
    }

    void forget()
    {
        bounds.clear();
        values.clear();
    }

    std::vector<Int32> bounds;
    std::vector<Int32> values;

private:
    Int32 draw(Int32 n)
    {
        if (n < 1)
            return 0; // the check of the bounds reports it
        if (pattern_.empty())
            return bytes_.ConsumeIntegralInRange<Int32>(0, n - 1);
        const unsigned low = pattern_[next_++ % pattern_.size()];
        const unsigned high = pattern_[next_++ % pattern_.size()];
        return static_cast<Int32>((high << 8 | low) % static_cast<unsigned>(n));
    }

    FuzzedDataProvider& bytes_;
    std::vector<std::uint8_t> pattern_;
    std::size_t next_ = 0;
};

const std::vector<Int32> kNewGameDraws = {10000, 100, 500, 1000, 2500};
const std::vector<Int32> kTripDraws = {kTripEventCount, 100, 500, 1000, 2500};

// Totals over the whole fuzzing run, printed when the fuzzer exits.
struct Totals {
    std::uint64_t games = 0;
    std::uint64_t actions = 0;
    std::uint64_t trips = 0;
    std::uint64_t refusals = 0;
    std::uint64_t conversionErrors = 0;
    std::uint64_t endings = 0;

    ~Totals()
    {
        std::fprintf(stderr,
            "game_fuzz totals: %llu games, %llu actions (%llu trips, %llu refusals, %llu conversion errors), "
            "%llu endings\n",
            static_cast<unsigned long long>(games), static_cast<unsigned long long>(actions),
            static_cast<unsigned long long>(trips), static_cast<unsigned long long>(refusals),
            static_cast<unsigned long long>(conversionErrors), static_cast<unsigned long long>(endings));
    }
};
Totals totals;

// What the current action is, for the report of a failed check.
// Kept as a name and a number, not a built string: a voyage makes thousands
// of trips and each must stay cheap.
const char* currentAction = "";
int currentArgument = 0;
std::uint64_t actionNumber = 0;

[[noreturn]] void failed(const char* condition, int line)
{
    std::fprintf(stderr, "game_fuzz: check failed in action %llu (%s %d), line %d: %s\n",
        static_cast<unsigned long long>(actionNumber), currentAction, currentArgument, line, condition);
    std::abort();
}

#define REQUIRE(condition)                                                                                             \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            failed(#condition, __LINE__);                                                                              \
    } while (false)

std::int64_t cargo(const GameState& s)
{
    std::int64_t sum = 0;
    for (Commodity c : kCommodities)
        sum += s.stock[c];
    return sum;
}

// The facts that hold after every action of any game, shared with the replay test.
#define REQUIRE_NONE_BROKEN(check)                                                                                     \
    do {                                                                                                               \
        if (const char* broken = (check))                                                                              \
            failed(broken, __LINE__);                                                                                  \
    } while (false)

// `after` equals `before` apart from the fields `mayChange` copies over.
template <typename Fields> void checkOnlyChanged(const GameState& before, const GameState& after, Fields mayChange)
{
    GameState expected = before;
    mayChange(expected, after);
    REQUIRE(expected == after);
}

// 32-bit arithmetic with wrap-around, done here apart from the rules' own helpers.
Int32 wrapped(std::int64_t value)
{
    return static_cast<Int32>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

void copyCreditsAndCanBuy(GameState& to, const GameState& from)
{
    to.credits = from.credits;
    to.canBuy = from.canBuy;
}

std::string quantityText(FuzzedDataProvider& bytes)
{
    switch (bytes.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: // anything at all, NUL bytes and broken UTF-8 included
        return bytes.ConsumeRandomLengthString(32);
    case 1: // any 32-bit number
        return std::to_string(bytes.ConsumeIntegral<Int32>());
    default: // the amounts a player trades in
        return std::to_string(bytes.ConsumeIntegralInRange<Int32>(-1000, 1000));
    }
}

struct Game {
    GameState state;
    FuzzRandom random;
    bool over = false;

    explicit Game(FuzzedDataProvider& bytes)
        : random(bytes)
    {
    }

    // Common to every action: no draw unless it is a trip, an ending only
    // from a trip, and the game's standing facts.
    void after(const GameState& before, const ActionResult& result, bool trip, bool refused)
    {
        ++totals.actions;
        if (refused)
            ++totals.refusals;
        if (!trip) {
            REQUIRE(random.bounds.empty());
            REQUIRE(result.ending == GameEnding::None);
        }
        if (result.ending != GameEnding::None) {
            REQUIRE(result.endIndex < result.messages.size());
            ++totals.endings;
            over = true;
        }
        REQUIRE_NONE_BROKEN(testing::brokenInvariant(state));
        REQUIRE_NONE_BROKEN(testing::lostPossession(before, state));
        random.forget();
    }

    void trade(bool buying, Commodity c, const std::string& text)
    {
        currentAction = buying ? "buyGoods" : "sellGoods";
        currentArgument = static_cast<int>(c);
        const GameState before = state;
        const TradeOutcome outcome = buying ? buyGoods(state, c, text) : sellGoods(state, c, text);
        if (const auto* error = std::get_if<ConversionError>(&outcome)) {
            ++totals.actions;
            ++totals.conversionErrors;
            REQUIRE(error->message == "'" + text + "' is not a valid integer value");
            REQUIRE(state == before);
            REQUIRE(random.bounds.empty());
            return;
        }
        const ActionResult& result = std::get<ActionResult>(outcome);
        const auto parsed = parseQuantity(text);
        REQUIRE(std::holds_alternative<Int32>(parsed));
        const Int32 quantity = std::get<Int32>(parsed);
        REQUIRE(state.quantity == quantity);
        const Int32 amount = wrapped(std::int64_t {quantity} * before.price[c]);

        // Each failed check adds one message, in a fixed order.
        std::size_t failedChecks = 0;
        if (buying) {
            REQUIRE(state.cost[c] == amount);
            failedChecks = (amount > before.credits) + (quantity > before.capacity)
                + (wrapped(cargo(before) + quantity) > before.capacity);
        } else {
            failedChecks = quantity > before.stock[c] ? 1 : 0;
        }
        REQUIRE(result.messages.size() == failedChecks);

        if (failedChecks == 0) {
            // A trade that goes through moves exactly quantity x price.
            REQUIRE(
                state.credits == wrapped(std::int64_t {before.credits} + (buying ? -std::int64_t {amount} : amount)));
            REQUIRE(state.stock[c]
                == wrapped(
                    std::int64_t {before.stock[c]} + (buying ? std::int64_t {quantity} : -std::int64_t {quantity})));
            checkOnlyChanged(before, state, [c](GameState& to, const GameState& from) {
                copyCreditsAndCanBuy(to, from);
                to.stock[c] = from.stock[c];
                to.quantity = from.quantity;
                to.cost[c] = from.cost[c];
            });
        } else {
            // A refusal writes only the scratch fields.
            checkOnlyChanged(before, state, [c](GameState& to, const GameState& from) {
                to.quantity = from.quantity;
                to.cost[c] = from.cost[c];
            });
        }
        if (!buying)
            REQUIRE(state.cost == before.cost); // selling never writes the cost
        after(before, result, false, failedChecks != 0);
    }

    void trip(Place place)
    {
        currentAction = "travelTo";
        currentArgument = static_cast<int>(place);
        const GameState before = state;
        const std::optional<Place> from = currentPlace(before);
        const ActionResult result = travelTo(state, place, random);
        if (from == place) {
            REQUIRE(result.messages.size() == 1);
            REQUIRE(result.ending == GameEnding::None);
            REQUIRE(random.bounds.empty());
            REQUIRE(state == before);
        } else {
            ++totals.trips;
            REQUIRE(random.bounds == kTripDraws);
            REQUIRE(currentPlace(state) == place);
            REQUIRE(state.day == before.day + 1);
            REQUIRE(state.loan >= before.loan);
            REQUIRE(result.messages.size() <= 3);
            // The balance at departure decides bankruptcy and victory.
            if (before.credits < 0)
                REQUIRE(result.ending == GameEnding::Bankrupt);
            else if (before.credits > 2'000'000)
                REQUIRE(result.ending == GameEnding::Won);
            else
                REQUIRE(result.ending == GameEnding::None || result.ending == GameEnding::Convicted);
            if (result.ending != GameEnding::None)
                REQUIRE(result.endIndex == 0);
            if (result.ending == GameEnding::Convicted)
                REQUIRE(before.smugglingRecord && !before.hasHideout && before.stock[Commodity::Weapons] != 0);

            // What the day's event may say and touch, by the event drawn.
            const auto event = static_cast<TripEvent>(random.values.front());
            const std::size_t judged = before.credits < 0 || before.credits > 2'000'000 ? 1 : 0;
            if (event == TripEvent::QuietDay || event == TripEvent::AnotherQuietDay) {
                REQUIRE(result.messages.size() == judged);
                REQUIRE(state.credits == wrapped(std::int64_t {before.credits} + before.dailyIncome));
            } else {
                // Every event says what happened; only the attack on the base can say it twice.
                REQUIRE(result.messages.size() > judged);
                REQUIRE(result.messages.size() - judged <= (event == TripEvent::AttackOnBase ? 2u : 1u));
            }
            if (state.stock != before.stock)
                REQUIRE(event == TripEvent::SmallPirateShip || event == TripEvent::LargePirateShip
                    || event == TripEvent::CustomsSearch);
            if (state.smugglingRecord != before.smugglingRecord || result.ending == GameEnding::Convicted)
                REQUIRE(event == TripEvent::CustomsSearch);
            checkOnlyChanged(before, state, [](GameState& to, const GameState& from) {
                for (bool GameState::*at : {&GameState::atEarth, &GameState::atTavren, &GameState::atOstvar,
                         &GameState::atSelmir, &GameState::atBase, &GameState::atKordun})
                    to.*at = from.*at;
                copyCreditsAndCanBuy(to, from);
                to.stock = from.stock;
                to.smugglingRecord = from.smugglingRecord;
                to.loan = from.loan;
                to.loanDue = from.loanDue;
                to.day = from.day;
                to.price = from.price;
            });
        }
        after(before, result, from != place, from == place);
    }

    // Purchases and the repayment: a refusal changes nothing at all; a
    // purchase that goes through takes exactly its price.
    template <typename Operation, typename Fields>
    void purchase(const char* name, int argument, Int32 price, Operation operation, Fields mayChange)
    {
        currentAction = name;
        currentArgument = argument;
        const GameState before = state;
        const ActionResult result = operation(state);
        if (!result.messages.empty()) {
            REQUIRE(state == before);
        } else {
            REQUIRE(before.credits >= price);
            REQUIRE(state.credits == wrapped(std::int64_t {before.credits} - price));
            checkOnlyChanged(before, state, [&](GameState& to, const GameState& from) {
                copyCreditsAndCanBuy(to, from);
                mayChange(to, from);
            });
        }
        after(before, result, false, !result.messages.empty());
    }

    void buyShipNamed(Ship ship)
    {
        static constexpr Int32 prices[] = {0, 30000, 60000, 150000};
        purchase(
            "buyShip", static_cast<int>(ship), prices[static_cast<int>(ship)],
            [ship](GameState& s) { return buyShip(s, ship); },
            [](GameState& to, const GameState& from) {
                to.capacity = from.capacity;
                to.ownsBrisel = from.ownsBrisel;
                to.ownsNomaro = from.ownsNomaro;
                to.ownsTalvessa = from.ownsTalvessa;
            });
    }

    void buyShipItemNamed(ShipItem item)
    {
        static constexpr Int32 prices[] = {10000, 15000, 20000, 25000};
        static constexpr bool GameState::*flags[]
            = {&GameState::hasPhasers, &GameState::hasTorpedoes, &GameState::hasTractorBeam, &GameState::hasHideout};
        const auto flag = flags[static_cast<int>(item)];
        purchase(
            "buyShipItem", static_cast<int>(item), prices[static_cast<int>(item)],
            [item](GameState& s) { return buyShipItem(s, item); },
            [flag](GameState& to, const GameState& from) {
                REQUIRE(!(to.*flag) && from.*flag);
                to.*flag = true;
            });
    }

    void buyBaseItemNamed(BaseItem item)
    {
        static constexpr Int32 prices[] = {25000, 15000, 5000, 20000, 25000, 20000};
        static constexpr Int32 incomeChanges[] = {500, 200, -100, 300, 0, 0};
        static constexpr bool GameState::*flags[] = {&GameState::hasBar, &GameState::hasMarket, &GameState::hasGuard,
            &GameState::hasFederationOffice, &GameState::hasBaseWeapons, &GameState::hasShields};
        const auto index = static_cast<int>(item);
        const auto flag = flags[index];
        purchase(
            "buyBaseItem", index, prices[index], [item](GameState& s) { return buyBaseItem(s, item); },
            [flag, index](GameState& to, const GameState& from) {
                REQUIRE(!(to.*flag) && from.*flag);
                REQUIRE(from.dailyIncome == wrapped(std::int64_t {to.dailyIncome} + incomeChanges[index]));
                to.*flag = true;
                to.dailyIncome = from.dailyIncome;
            });
    }

    void enlarge()
    {
        purchase(
            "enlargeBase", 0, 200000, [](GameState& s) { return enlargeBase(s); },
            [](GameState& to, const GameState& from) {
                REQUIRE(!to.baseEnlarged && from.baseEnlarged);
                REQUIRE(from.dailyIncome == wrapped(std::int64_t {to.dailyIncome} * 3));
                to.baseEnlarged = true;
                to.dailyIncome = from.dailyIncome;
            });
    }

    void repay()
    {
        purchase(
            "repayLoan", 0, state.loanDue, [](GameState& s) { return repayLoan(s); },
            [](GameState& to, const GameState& from) {
                REQUIRE(from.loan == 0.0 && from.loanDue == 0);
                to.loan = from.loan;
                to.loanDue = from.loanDue;
            });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider bytes(data, size);
    Game game(bytes);
    ++totals.games;

    actionNumber = 0;
    currentAction = "newGame";
    const ActionResult start = newGame(game.state, game.random);
    REQUIRE(game.random.bounds == kNewGameDraws);
    REQUIRE(start.messages.empty() && start.ending == GameEnding::None);
    REQUIRE(game.state.credits >= 30000 && game.state.credits <= 39999);
    REQUIRE(game.state.loan == game.state.credits && game.state.day == 1 && game.state.atEarth);
    REQUIRE_NONE_BROKEN(testing::brokenInvariant(game.state));
    game.random.forget();
    ++totals.actions;

    // Long voyages let a short input reach the loans of thousands of days;
    // the cap keeps one input from running for long.
    std::uint64_t tripsLeft = 6000;
    while (!game.over && bytes.remaining_bytes() > 0) {
        ++actionNumber;
        // Sixteen choices, weighted towards what a player does most; the
        // long voyage is one in sixteen, since it costs the most time.
        switch (bytes.ConsumeIntegralInRange<int>(0, 15)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const bool buying = bytes.ConsumeBool();
            const Commodity c = kCommodities[bytes.ConsumeIntegralInRange<std::size_t>(0, 3)];
            game.trade(buying, c, quantityText(bytes));
            break;
        }
        case 4:
        case 5:
        case 6:
            game.trip(kPlaces[bytes.ConsumeIntegralInRange<std::size_t>(0, 5)]);
            break;
        case 7:
        case 8:
            game.buyShipNamed(static_cast<Ship>(bytes.ConsumeIntegralInRange<int>(1, 3)));
            break;
        case 9:
        case 10:
            game.buyShipItemNamed(static_cast<ShipItem>(bytes.ConsumeIntegralInRange<int>(0, 3)));
            break;
        case 11:
        case 12:
            game.buyBaseItemNamed(static_cast<BaseItem>(bytes.ConsumeIntegralInRange<int>(0, 5)));
            break;
        case 13:
            game.enlarge();
            break;
        case 14:
            game.repay();
            break;
        default: {
            // A voyage: up to 4096 trips back and forth between two places.
            const std::size_t from = bytes.ConsumeIntegralInRange<std::size_t>(0, 5);
            const Place a = kPlaces[from];
            const Place b = kPlaces[(from + bytes.ConsumeIntegralInRange<std::size_t>(1, 5)) % 6];
            const std::uint64_t trips = std::uint64_t {1} << bytes.ConsumeIntegralInRange<int>(0, 12);
            game.random.cycle(bytes.ConsumeBytes<std::uint8_t>(bytes.ConsumeIntegralInRange<std::size_t>(1, 16)));
            for (std::uint64_t i = 0; i < trips && tripsLeft > 0 && !game.over; ++i, --tripsLeft)
                game.trip(i % 2 == 0 ? a : b);
            game.random.cycle({});
            break;
        }
        }
    }
    return 0;
}
