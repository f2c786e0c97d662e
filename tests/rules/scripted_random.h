// A generator for tests: hands out the values a test scripts, and fails the
// test when a rule draws with another bound, draws too often or too seldom.
#pragma once

#include "rules/random.h"
#include "rules/travel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace velmora::testing {

struct Draw {
    Int32 n; // the bound the rule must ask for
    Int32 value; // what the generator answers
};

class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    explicit ScriptedRandom(std::vector<Draw> script)
        : script_(std::move(script))
    {
    }

    void expect(Int32 n, Int32 value) { script_.push_back({n, value}); }

    // The five draws of a new game: credits, then the four prices.
    void expectNewGame(Int32 credits, Int32 food, Int32 syntheol, Int32 dilithium, Int32 weapons)
    {
        expect(10000, credits - 30000);
        expectPrices(food, syntheol, dilithium, weapons);
    }

    // The five draws of a trip: the event, then the four prices.
    void expectTrip(TripEvent event, Int32 food = 50, Int32 syntheol = 250, Int32 dilithium = 750, Int32 weapons = 1500)
    {
        expect(kTripEventCount, static_cast<Int32>(event));
        expectPrices(food, syntheol, dilithium, weapons);
    }

    void expectPrices(Int32 food, Int32 syntheol, Int32 dilithium, Int32 weapons)
    {
        expect(100, food - 50);
        expect(500, syntheol - 250);
        expect(1000, dilithium - 750);
        expect(2500, weapons - 1500);
    }

    Int32 random(Int32 n) override
    {
        if (next_ >= script_.size()) {
            ADD_FAILURE() << "unexpected draw Random(" << n << ") after " << next_ << " scripted draws";
            return 0;
        }
        const Draw draw = script_[next_++];
        EXPECT_EQ(draw.n, n) << "draw number " << next_ << " asked for the wrong bound";
        return draw.value;
    }

    std::size_t drawsMade() const { return next_; }
    bool exhausted() const { return next_ == script_.size(); }

private:
    std::vector<Draw> script_;
    std::size_t next_ = 0;
};

} // namespace velmora::testing
