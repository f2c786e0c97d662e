/*
 * Moves the player to another place and lets one day pass on the way. travelTo judges the balance
 * at departure, moves the place flag, then draws one event and applies it to the stock and
 * credits. Daily income, loan growth, the day count and new prices follow in that order. The event
 * and the prices draw from the same random source, so their order decides what a given seed
 * produces. Messages and endings gather in one ActionResult that the caller receives.
 */
#include "rules/travel.h"

#include "rules/loan.h"

namespace velmora {

namespace {

struct PlaceInfo {
    bool GameState::*flag;
    std::string_view caption;
    std::string_view alreadyHere;
};

const PlaceInfo& info(Place place)
{
    // The place's numeric value picks the row, so the rows must keep the order of Place's
    // enumerators, or a trip would set the flag of another place.
    static const PlaceInfo table[] = {
        {&GameState::atEarth, "Země", "Právě jste na Zemi !"},
        {&GameState::atTavren, "Tavren", "Právě jste na Tavrenu !"},
        {&GameState::atOstvar, "Ostvar", "Právě jste na Ostvaru !"},
        {&GameState::atSelmir, "Selmir", "Právě jste na Selmiru !"},
        {&GameState::atKordun, "Kordun", "Právě jste na Kordun !"},
        {&GameState::atBase, "Základna", "Právě jste na své základně !"},
    };
    return table[static_cast<int>(place)];
}

bool weaponsAboard(const GameState& state)
{
    return state.stock[Commodity::Weapons] != 0; // a negative stock counts too
}

// Changes the state at once and adds the matching message to the result. Equipment flags choose
// the branch and are left as they were. Nothing here stops credits from going below zero: a fine
// of 50000 on a balance of 20000 leaves -30000, which travelTo judges only at the next departure,
// after income has been added.
void applyEvent(GameState& state, TripEvent event, ActionResult& result)
{
    switch (event) {
    case TripEvent::SmallPirateShip:
        if (!state.hasPhasers) {
            result.add("Vaše loď byla přepadena menší pirátskou lodí. Díky absenci phaserů piráti ochromili loď a z "
                       "vašeho skladu transportovali 50% vašeho zboží.");
            // Each good is halved on its own, and integer division rounds towards zero: 7 becomes
            // 3, 1 becomes 0 and -7 becomes -3.
            for (Commodity c : kCommodities)
                state.stock[c] = state.stock[c] / 2;
        } else {
            result.add("Vaše loď byla napadena malou pirátskou lodí, ale pomocí phaserů se vám podařilo zahnat ji na "
                       "útěk.");
        }
        break;
    case TripEvent::LargePirateShip:
        // Torpedoes are asked about first because phasers alone do not help here: without
        // torpedoes the whole stock is lost. Torpedoes alone save the cargo, and both together
        // also earn the bounty.
        if (!state.hasTorpedoes) {
            result.add("Vaše loď byla přepadena velkou pirátskou lodí. Bez torpéd jste neměl šanci ji poškodit. "
                       "Ochromili vaši loď a transportovali všechno zboží z vašeho skladu.");
            for (Commodity c : kCommodities)
                state.stock[c] = 0;
        } else if (state.hasPhasers) {
            result.add("Vaše loď byla napadena velkou pirátskou lodí. Díky použití phaserů a torpéd se vám ji podařilo "
                       "zničit. Za zničení hledaných pirátů vám Federace vyplatila 500 kreditů.");
            state.credits = wrapAdd(state.credits, 500);
        } else {
            result.add("Vaše loď byla přepadena velkou pirátskou lodí. Za pomoci torpéd se vám podařilo zahnat loď na "
                       "útěk.");
        }
        break;
    case TripEvent::ShipInDistress:
        if (!state.hasTractorBeam) {
            result.add("Vaše senzory zaznamenaly menší loď s rozbitými motory přitahovanou k žhnoucí hvězdě. "
                       "Transportéry jsou rušeny hvězdou a poněvadž nemáte tažný paprsek můžete pouze sledovat jak loď "
                       "vybuchuje poblíž hvězdy.");
        } else {
            result.add("Pomocí tažného paprsku zachraňujete loď v nouzi od jisté zkázy. Z vděčnosti vám  posádka "
                       "věnuje 5 000 kreditů.");
            state.credits = wrapAdd(state.credits, 5000);
        }
        break;
    case TripEvent::CustomsSearch:
        // The order of the tests matters: an empty weapons hold or a hideout ends the search
        // before the record is looked at, so a player with a record is convicted only when weapons
        // are actually found.
        if (!weaponsAboard(state)) {
            result.add("Loď Federace u vás provedla senzorový průzkum. Žádné ilegální zboží nenašla, tudíž vás "
                       "pustila abyste pokračoval v cestě.");
        } else if (state.hasHideout) {
            result.add("Hlídková loď Federace u vás provedla senzorový průzkum, ale díky skrýši ze speciální slitiny "
                       "nic nenašla.");
        } else if (!state.smugglingRecord) {
            result.add("Federační hlídková loď u vás provedla senzorový průzkum a našla ilegální zboží ! Dostal jste "
                       "pokutu 50 000 kreditů (zboží samozřejmě bylo zabaveno) a pokud vás tento zločin spácháte "
                       "znovu budete souzen dle zákonů Federace.");
            state.credits = wrapSub(state.credits, 50000);
            state.smugglingRecord = true;
            state.stock[Commodity::Weapons] = 0;
        } else {
            // A repeat offence records the ending and nothing else: no fine is taken and the
            // weapons stay in stock.
            result.recordEnding(GameEnding::Convicted,
                "Znovu jste pašoval a Federace vás znovu odhalila ! Byl jste souzen a odsouzen na "
                "spoustu let ve vězení. Konec hry.");
        }
        break;
    case TripEvent::BrawlAtBase:
        if (!state.hasGuard) {
            result.add("Na vaší základně se strhla bitka. Několik členů personálu bylo zraněno a spousta vybavení byla "
                       "rozbita. Za nové vybavení a ošetření jste zaplatil 10 000 kreditů.");
            state.credits = wrapSub(state.credits, 10000);
        } else {
            result.add("Na vaší základně se strhla bitka. Ale díky Garvonským strážím nedošlo k žádné škodě. Viníky "
                       "jste donutil zaplatit 5 000 kreditů pokuty.");
            state.credits = wrapAdd(state.credits, 5000);
        }
        break;
    case TripEvent::AttackOnBase: {
        // Judged before any of the rows applies; with shields, no office and
        // base weapons both the repair and the bounty rows hold.
        const bool shields = state.hasShields;
        const bool office = state.hasFederationOffice;
        const bool weapons = state.hasBaseWeapons;
        // Without shields the office and the base weapons make no difference, so this row leaves
        // the case before the others are tested.
        if (!shields) {
            result.add("Vaše základna byla napadena pirátskou lodí. Díky absenci štítů byla velmi těžce poškozena. "
                       "Opravy stály 20 000 kreditů.");
            state.credits = wrapSub(state.credits, 20000);
            break;
        }
        // The three tests below are separate, not an else chain, yet every shielded base meets at
        // least one. Office without weapons costs nothing, neither of them costs 2000, and both
        // together earn 10000. Weapons without an office meet two rows: -2000 and +10000, a net
        // gain of 8000 with two messages.
        if (office && !weapons)
            result.add("Na vaši základnu zaútočila nepřátelská loď. Kancelář Flotily zavolala hlídkové lodě, které "
                       "nepřátele zahnali. Díky zásahu Federace základna neutrpěla žádné škody.");
        if (!office) {
            result.add("Na vaši základnu zaútočila nepřátelská loď. Nedokázala zničit šíty a stáhla se. Ale na "
                       "štítovém generátoru vznikly drobné vady. Oprava stála 2 000 kreditů.");
            state.credits = wrapSub(state.credits, 2000);
        }
        if (weapons) {
            result.add("Na vaši základnu zaútočila loď. Než stačila zničit štíty jste ji zlikvidoval základnovými "
                       "phasery. Za zničení hledaných zločinců vám Federace na vlastní náklady opravila základnu a "
                       "vyplatila vám odměnu 10 000 kreditů.");
            state.credits = wrapAdd(state.credits, 10000);
        }
        break;
    }
    case TripEvent::QuietDay:
    case TripEvent::AnotherQuietDay:
        break;
    }
}

} // namespace

std::string_view placeCaption(Place place)
{
    return info(place).caption;
}

std::optional<Place> currentPlace(const GameState& state)
{
    // Should several flags be set, the first place in kPlaces order is returned.
    for (Place place : kPlaces)
        if (state.*info(place).flag)
            return place;
    return std::nullopt;
}

ActionResult travelTo(GameState& state, Place place, RandomSource& random)
{
    ActionResult result;
    const PlaceInfo& destination = info(place);
    // Asking for the present place costs no day and draws no random number, so the sequence of
    // later events and prices is not shifted.
    if (state.*destination.flag) {
        result.add(std::string(destination.alreadyHere));
        return result;
    }

    // The balance at departure decides; an ending never cuts the day short.
    if (state.credits < 0)
        result.recordEnding(GameEnding::Bankrupt, "Totálně jste zkrachoval ! Konec hry.");
    else if (state.credits > 2'000'000)
        result.recordEnding(GameEnding::Won,
            "Vyhrál jste ! Stal jste se veleváženým obchodníkem. Do konce života "
            "už se budete jen válet :) Pro ukončení klikněte.");

    // Clears every flag, the destination's included, so the destination must be set after the
    // loop. Exactly one flag is then set, which currentPlace relies on.
    for (Place other : kPlaces)
        state.*info(other).flag = false;
    state.*destination.flag = true;

    // The draw gives 0 to 7 and the enumerators cover just those values, so the cast yields a
    // named event.
    applyEvent(state, static_cast<TripEvent>(random.random(kTripEventCount)), result);

    state.credits = wrapAdd(state.credits, state.dailyIncome);
    // The loan grows first because the amount due is worked out from the new loan; swapped,
    // loanDue would lag a day behind.
    state.loan = growLoan(state.loan);
    state.loanDue = loanDueOf(state.loan);
    state.day = wrapAdd(state.day, 1);
    rollPrices(state, random);
    // Comes last, when the day's credits, stock and prices are all settled.
    refreshCanBuy(state);
    return result;
}

} // namespace velmora
