// The trip between places: the game's clock and its daily chance.
#pragma once

#include "rules/game_state.h"

#include <optional>
#include <string_view>

namespace velmora {

// What the day's draw brings on a trip, by the number drawn: each trip draws
// Random(kTripEventCount) once, before its new prices. Two of the numbers
// bring nothing, so one day in four passes without an event. The numbers are
// part of the game: a seed replays the same events only while they stay.
enum class TripEvent {
    SmallPirateShip = 0,
    LargePirateShip = 1,
    ShipInDistress = 2,
    CustomsSearch = 3,
    BrawlAtBase = 4,
    AttackOnBase = 5,
    QuietDay = 6,
    AnotherQuietDay = 7,
};
inline constexpr Int32 kTripEventCount = 8;
static_assert(static_cast<Int32>(TripEvent::AnotherQuietDay) + 1 == kTripEventCount);

// The name the player sees for a place ("Země", "Základna", ...).
std::string_view placeCaption(Place place);

// Where the player is: the place whose flag is set; none before newGame.
std::optional<Place> currentPlace(const GameState& state);

ActionResult travelTo(GameState& state, Place place, RandomSource& random);

} // namespace velmora
