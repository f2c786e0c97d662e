/*
 * Sells ships and their equipment, and tells which ship is flown and how much it holds. Two tables
 * carry the prices, the refusal texts and pointers to GameState flags, so a single routine can
 * serve every row. buyShip makes all its checks before it changes the state, so a refusal leaves
 * only a message. Equipment goes to buyEquipment together with its table row.
 */
#include "rules/ships.h"

#include "rules/equipment.h"

#include <cassert>

namespace velmora {

namespace {

struct ShipInfo {
    bool GameState::*flag; // none for Corvane, which is never bought
    Int32 price;
    Int32 capacity;
    const char* tooExpensive;
};

const ShipInfo& info(Ship ship)
{
    // Indexed by the enum's numeric value, so the rows must keep the order of Ship's enumerators;
    // a swapped row would sell one ship at another's price.
    static const ShipInfo table[] = {
        {nullptr, 0, 100, ""},
        {&GameState::ownsBrisel, 30000, 200, "Nemáte dostatek kreditů ! (Potřebujete 30 000)"},
        {&GameState::ownsNomaro, 60000, 400, "Nemáte dostatek kreditů ! (Potřebujete 60 000)"},
        {&GameState::ownsTalvessa, 150000, 800, "Nemáte dostatek kreditů ! (Potřebujete 150 000)"},
    };
    return table[static_cast<int>(ship)];
}

const Equipment& info(ShipItem item)
{
    static const Equipment table[] = {
        {10000, &GameState::hasPhasers, "Vaše loď je již vybavena phaserovými zbraněmi",
            "Nemáte dostatek kreditů ! (Potřebujete 10 000)"},
        {15000, &GameState::hasTorpedoes, "Vaše loď je již vybavena torpédy.",
            "Nemáte dostatek kreditů ! (Potřebujete 15 000)"},
        {20000, &GameState::hasTractorBeam, "Vaše loď je již vybavena tažným paprskem.",
            "Nemáte dostatek kreditů ! (Potřebujete 20 000)"},
        {25000, &GameState::hasHideout, "Vaše loď již má instalovanou speciální pašeráckou skrýš.",
            "Nemáte dostatek kreditů ! (Potřebujete 25 000)"},
    };
    return table[static_cast<int>(item)];
}

} // namespace

Ship currentShip(const GameState& state)
{
    // buyShip leaves just one flag set. Were several set, Brisel would win over Nomaro, and Nomaro
    // over Talvessa.
    if (state.ownsBrisel)
        return Ship::Brisel;
    if (state.ownsNomaro)
        return Ship::Nomaro;
    if (state.ownsTalvessa)
        return Ship::Talvessa;
    return Ship::Corvane;
}

Int32 shipCapacity(Ship ship)
{
    return info(ship).capacity;
}

ActionResult buyShip(GameState& state, Ship ship)
{
    assert(ship != Ship::Corvane && "Corvane is never for sale");
    const ShipInfo& wanted = info(ship);
    ActionResult result;
    if (wanted.flag == nullptr) { // a release build refuses it rather than pretend to sell it
        result.add("Tato loď není na prodej.");
        return result;
    }
    if (state.*wanted.flag) {
        result.add("Tuto loď již máte.");
        return result;
    }
    // Exactly the price is enough: 30000 credits buy Brisel and leave 0. Past this check the
    // subtraction cannot wrap.
    if (state.credits < wanted.price) {
        result.add(wanted.tooExpensive);
        return result;
    }
    state.credits = wrapSub(state.credits, wanted.price);
    // Replaced, not added to: buying Brisel gives 200 whatever the capacity was before.
    state.capacity = wanted.capacity;
    refreshCanBuy(state);
    // Writing all three flags also gives up the previous ship, for which nothing is paid back.
    state.ownsBrisel = ship == Ship::Brisel;
    state.ownsNomaro = ship == Ship::Nomaro;
    state.ownsTalvessa = ship == Ship::Talvessa;
    return result;
}

ActionResult buyShipItem(GameState& state, ShipItem item)
{
    return buyEquipment(state, info(item));
}

} // namespace velmora
