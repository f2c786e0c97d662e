// A generator for tests and the long-play benchmark: hands out the values a
// script queued, each with the bound the rules must ask for at that point.
// Needs neither Qt nor a test framework, so that the rules tests build
// without Qt and the benchmark without the tests.
#pragma once

#include "rules/random.h"
#include "rules/travel.h"

#include <cstddef>
#include <deque>
#include <string>

namespace velmora::testing {

// The four prices a new game or a trip draws, by default the lowest.
struct Prices {
    Int32 food = 50;
    Int32 syntheol = 250;
    Int32 dilithium = 750;
    Int32 weapons = 1500;
};

// A draw the script did not queue, or one with another bound, marks the game
// as having drawn unexpectedly, and is told to the complaint, if any, at the
// draw (a test framework's failure, where the stack shows which rule drew).
// The draws are counted, not kept: a long play makes hundreds of thousands.
class ScriptedRandom final : public RandomSource {
public:
    using Complaint = void (*)(const std::string& what);

    explicit ScriptedRandom(Complaint complain = nullptr)
        : complain_(complain)
    {
    }

    void expect(Int32 bound, Int32 value) { queue_.push_back({bound, value}); }

    // The five draws of a new game: credits, then the four prices.
    void expectNewGame(Int32 credits, Prices prices = {})
    {
        expect(10000, credits - 30000);
        expectPrices(prices);
    }

    // The five draws of a trip: the event, then the four prices.
    void expectTrip(TripEvent event, Prices prices = {})
    {
        expect(kTripEventCount, static_cast<Int32>(event));
        expectPrices(prices);
    }

    void expectPrices(Prices prices)
    {
        expect(100, prices.food - 50);
        expect(500, prices.syntheol - 250);
        expect(1000, prices.dilithium - 750);
        expect(2500, prices.weapons - 1500);
    }

    Int32 random(Int32 n) override
    {
        ++draws_;
        if (queue_.empty()) {
            unexpected(
                "draw number " + std::to_string(draws_) + ", Random(" + std::to_string(n) + "), is not in the script");
            return 0;
        }
        const Draw draw = queue_.front();
        queue_.pop_front();
        if (draw.bound != n)
            unexpected("draw number " + std::to_string(draws_) + " asked for Random(" + std::to_string(n)
                + ") where the script expects Random(" + std::to_string(draw.bound) + ")");
        return draw.value;
    }

    std::size_t draws() const { return draws_; }
    bool exhausted() const { return queue_.empty(); }
    bool drewUnexpectedly() const { return unexpected_; }

private:
    struct Draw {
        Int32 bound;
        Int32 value;
    };

    void unexpected(const std::string& what)
    {
        unexpected_ = true;
        if (complain_)
            complain_(what);
    }

    Complaint complain_;
    std::deque<Draw> queue_;
    std::size_t draws_ = 0;
    bool unexpected_ = false;
};

} // namespace velmora::testing
