// How long the rules take for what a player does: reading a typed quantity,
// buying, a trip (with its event, the day's interest and new prices), the
// loan's daily growth and a new game. Each should stay far below anything a
// person could notice; the long-input cases show how reading scales with
// what can be pasted into a quantity box.
#include "rules/game_state.h"
#include "rules/loan.h"
#include "rules/market.h"
#include "rules/random.h"
#include "rules/travel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace velmora;

constexpr std::uint64_t kSeed = 20240611;

GameState startedGame()
{
    GameState state;
    SeededRandom random(kSeed);
    newGame(state, random);
    return state;
}

void parse(benchmark::State& run, const std::string& text)
{
    for (auto _ : run) {
        std::string_view view = text;
        benchmark::DoNotOptimize(view);
        auto parsed = parseQuantity(view);
        benchmark::DoNotOptimize(parsed);
    }
    run.SetBytesProcessed(static_cast<std::int64_t>(run.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_ParseQuantity_Decimal(benchmark::State& run)
{
    parse(run, "12");
}
void BM_ParseQuantity_SignedHex(benchmark::State& run)
{
    parse(run, "  -0x1F");
}
void BM_ParseQuantity_Invalid(benchmark::State& run)
{
    parse(run, "12a");
}
void BM_ParseQuantity_LongSpaces(benchmark::State& run)
{
    parse(run, std::string(static_cast<std::size_t>(run.range(0)), ' ') + "12");
}
void BM_ParseQuantity_LongDigits(benchmark::State& run)
{
    // Leading zeros never overflow, so every digit is read.
    parse(run, std::string(static_cast<std::size_t>(run.range(0)), '0') + "12");
}
void BM_ParseQuantity_LongInvalid(benchmark::State& run)
{
    // Rejected at the very end; the error message quotes the whole text.
    parse(run, std::string(static_cast<std::size_t>(run.range(0)), ' ') + "12a");
}
BENCHMARK(BM_ParseQuantity_Decimal);
BENCHMARK(BM_ParseQuantity_SignedHex);
BENCHMARK(BM_ParseQuantity_Invalid);
BENCHMARK(BM_ParseQuantity_LongSpaces)->Arg(100)->Arg(10'000)->Arg(32'767);
BENCHMARK(BM_ParseQuantity_LongDigits)->Arg(10'000);
BENCHMARK(BM_ParseQuantity_LongInvalid)->Arg(10'000);

// Copying the state is part of the buy and trip figures below (each
// iteration starts from the same game); this is what that copy costs.
void BM_StateCopy(benchmark::State& run)
{
    const GameState start = startedGame();
    for (auto _ : run) {
        GameState state = start;
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_StateCopy);

void buy(benchmark::State& run, const GameState& start, const char* quantity)
{
    for (auto _ : run) {
        GameState state = start;
        auto outcome = buyGoods(state, Commodity::Food, quantity);
        benchmark::DoNotOptimize(outcome);
        benchmark::DoNotOptimize(state);
    }
}

void BM_BuyGoods_Bought(benchmark::State& run)
{
    buy(run, startedGame(), "12");
}
void BM_BuyGoods_Refused(benchmark::State& run)
{
    GameState start = startedGame();
    start.capacity = 1'000'000; // only the credits fall short: one message
    buy(run, start, "100000");
}
void BM_BuyGoods_NotANumber(benchmark::State& run)
{
    buy(run, startedGame(), "dvanáct");
}
BENCHMARK(BM_BuyGoods_Bought);
BENCHMARK(BM_BuyGoods_Refused);
BENCHMARK(BM_BuyGoods_NotANumber);

void BM_TravelTo(benchmark::State& run)
{
    // A fixed seed: every run meets the same sequence of events.
    SeededRandom random(kSeed);
    const GameState start = startedGame();
    for (auto _ : run) {
        GameState state = start;
        auto result = travelTo(state, Place::Tavren, random);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_TravelTo);

void BM_TravelTo_AlreadyThere(benchmark::State& run)
{
    SeededRandom random(kSeed);
    GameState state = startedGame();
    for (auto _ : run) {
        auto result = travelTo(state, Place::Earth, random);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_TravelTo_AlreadyThere);

// The loan's part of a day: the interest and the due amount shown.
void BM_LoanStep(benchmark::State& run)
{
    double loan = 30000.0;
    for (auto _ : run) {
        benchmark::DoNotOptimize(loan);
        const double grown = growLoan(loan);
        Int32 due = loanDueOf(grown);
        benchmark::DoNotOptimize(due);
    }
}
BENCHMARK(BM_LoanStep);

// Day after day of unpaid interest: each day's loan is the
// next day's input, so this is the latency of one step.
void BM_GrowLoan_Chain(benchmark::State& run)
{
    double loan = 30000.0;
    for (auto _ : run) {
        loan = growLoan(loan);
        if (loan > 1e300) // well before infinity, start over
            loan = 30000.0;
        benchmark::DoNotOptimize(loan);
    }
}
BENCHMARK(BM_GrowLoan_Chain);

void BM_NewGame(benchmark::State& run)
{
    SeededRandom random(kSeed);
    for (auto _ : run) {
        GameState state;
        auto result = newGame(state, random);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_NewGame);

} // namespace

BENCHMARK_MAIN();
