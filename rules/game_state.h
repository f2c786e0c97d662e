// The one game in progress and the vocabulary shared by every rule.
#pragma once

#include "rules/money.h"
#include "rules/random.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace velmora {

enum class Commodity { Food = 1, Syntheol = 2, Dilithium = 3, Weapons = 4 };
inline constexpr std::array<Commodity, 4> kCommodities
    = {Commodity::Food, Commodity::Syntheol, Commodity::Dilithium, Commodity::Weapons};

enum class Place { Earth, Tavren, Ostvar, Selmir, Kordun, Base };
inline constexpr std::array<Place, 6> kPlaces
    = {Place::Earth, Place::Tavren, Place::Ostvar, Place::Selmir, Place::Kordun, Place::Base};

enum class Ship { Corvane, Brisel, Nomaro, Talvessa };
inline constexpr std::array<Ship, 4> kShips = {Ship::Corvane, Ship::Brisel, Ship::Nomaro, Ship::Talvessa};
enum class ShipItem { Phasers, Torpedoes, TractorBeam, Hideout };
enum class BaseItem { Bar, Market, Guard, FederationOffice, BaseWeapons, Shields };

// Four values, one per commodity. Indexing takes a Commodity, never a bare
// number, so the 1-based commodity numbering cannot slip by one.
template <typename T> class PerCommodity {
public:
    constexpr T& operator[](Commodity c) { return values_[slot(c)]; }
    constexpr const T& operator[](Commodity c) const { return values_[slot(c)]; }

    friend constexpr bool operator==(const PerCommodity&, const PerCommodity&) = default;

private:
    static constexpr std::size_t slot(Commodity c)
    {
        const auto number = static_cast<std::size_t>(c);
        assert(number >= 1 && number <= 4);
        return number - 1;
    }

    std::array<T, 4> values_ {};
};

// Every field is zero until newGame; the program holds exactly one.
struct GameState {
    Int32 dailyIncome = 0;
    Int32 loanDue = 0;
    Int32 day = 0;
    PerCommodity<Int32> stock;
    Int32 quantity = 0;
    PerCommodity<Int32> cost;
    PerCommodity<Int32> canBuy;
    Int32 credits = 0;
    Int32 capacity = 0;
    PerCommodity<Int32> price;
    double loan = 0.0;
    bool atEarth = false;
    bool atTavren = false;
    bool atOstvar = false;
    bool atSelmir = false;
    bool atBase = false;
    bool atKordun = false;
    bool smugglingRecord = false;
    bool ownsBrisel = false;
    bool ownsNomaro = false;
    bool ownsTalvessa = false;
    bool hasPhasers = false;
    bool hasTorpedoes = false;
    bool hasTractorBeam = false;
    bool hasHideout = false;
    bool hasBar = false;
    bool hasMarket = false;
    bool hasGuard = false;
    bool hasFederationOffice = false;
    bool hasBaseWeapons = false;
    bool hasShields = false;
    bool baseEnlarged = false;

    friend bool operator==(const GameState&, const GameState&) = default;
};

enum class GameEnding { None, Bankrupt, Won, Convicted };

// What an operation hands to the front end: the texts to show, in order, and
// whether (and at which message) the game ended.
struct ActionResult {
    std::vector<std::string> messages;
    GameEnding ending = GameEnding::None;
    std::size_t endIndex = 0; // meaningful only when ending is not None

    void add(std::string message) { messages.push_back(std::move(message)); }

    // Only the first ending of an action counts. Messages added after it, a
    // later ending's among them, stay in messages, but the front end shows
    // none of them: it stops at the ending's message and closes the game.
    void recordEnding(GameEnding what, std::string message)
    {
        if (ending == GameEnding::None) {
            ending = what;
            endIndex = messages.size();
        }
        add(std::move(message));
    }

    friend bool operator==(const ActionResult&, const ActionResult&) = default;
};

// A quantity text that is not a whole number. The operation that met it has
// changed nothing.
struct ConversionError {
    std::string message;

    friend bool operator==(const ConversionError&, const ConversionError&) = default;
};

// The outcome of the operations that read a quantity text.
using TradeOutcome = std::variant<ActionResult, ConversionError>;

ActionResult newGame(GameState& state, RandomSource& random);
void rollPrices(GameState& state, RandomSource& random);
// Needs the prices of a running game (newGame sets them): a state before
// newGame has none, and dividing by them would trap. A debug build checks.
void refreshCanBuy(GameState& state);
Int32 totalCargo(const GameState& state);

} // namespace velmora
