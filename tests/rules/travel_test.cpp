/*
 * Checks a trip from departure to arrival: refusal when the player is already there, judgement of
 * the balance, the day's event, income, loan and new prices. A test scripts the random draws,
 * calls travelTo and compares the messages, the ending and often the whole state with an expected
 * copy. The script has to hold the event's draw first and the four price draws after it, for each
 * trip that is not refused. Expected states are built from applyFirstDay plus the balance and
 * canBuy, which each case states for itself. A balance that changes on the way has no ending until
 * the next departure, and tests of several trips rely on that.
 */
#include "rules/travel.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace testing;

// The two judgements passed at departure. When one applies, it stands before the message of the
// day's event.
const std::string kBankrupt = "Totálně jste zkrachoval ! Konec hry.";
const std::string kWon = "Vyhrál jste ! Stal jste se veleváženým obchodníkem. Do konce života už se budete jen "
                         "válet :) Pro ukončení klikněte.";

// Neighbouring literals are joined with nothing between them, so the space that ends one piece is
// part of the text. The tests compare messages whole, and dropping it would fail them.
const std::string kSmallPiratesTakeHalf = "Vaše loď byla přepadena menší pirátskou lodí. Díky absenci phaserů piráti "
                                          "ochromili loď a z vašeho skladu transportovali 50% vašeho zboží.";
const std::string kSmallPiratesDrivenOff
    = "Vaše loď byla napadena malou pirátskou lodí, ale pomocí phaserů se vám podařilo zahnat ji na útěk.";
// Phasers without torpedoes end here too; only torpedoes change the outcome of this encounter.
const std::string kLargePiratesTakeAll
    = "Vaše loď byla přepadena velkou pirátskou lodí. Bez torpéd jste neměl šanci ji poškodit. Ochromili vaši loď a "
      "transportovali všechno zboží z vašeho skladu.";
const std::string kLargePiratesDestroyed
    = "Vaše loď byla napadena velkou pirátskou lodí. Díky použití phaserů a torpéd se vám ji podařilo zničit. Za "
      "zničení hledaných pirátů vám Federace vyplatila 500 kreditů.";
// Torpedoes without phasers save the cargo but earn nothing; the 500 credits need both weapons.
const std::string kLargePiratesDrivenOff
    = "Vaše loď byla přepadena velkou pirátskou lodí. Za pomoci torpéd se vám podařilo zahnat loď na útěk.";
const std::string kDistressLost
    = "Vaše senzory zaznamenaly menší loď s rozbitými motory přitahovanou k žhnoucí hvězdě. Transportéry jsou rušeny "
      "hvězdou a poněvadž nemáte tažný paprsek můžete pouze sledovat jak loď vybuchuje poblíž hvězdy.";
const std::string kDistressSaved = "Pomocí tažného paprsku zachraňujete loď v nouzi od jisté zkázy. Z vděčnosti vám  "
                                   "posádka věnuje 5 000 kreditů.";
const std::string kSearchClean = "Loď Federace u vás provedla senzorový průzkum. Žádné ilegální zboží nenašla, tudíž "
                                 "vás pustila abyste pokračoval v cestě.";
const std::string kSearchFine
    = "Federační hlídková loď u vás provedla senzorový průzkum a našla ilegální zboží ! Dostal jste pokutu 50 000 "
      "kreditů (zboží samozřejmě bylo zabaveno) a pokud vás tento zločin spácháte znovu budete souzen dle zákonů "
      "Federace.";
const std::string kSearchConvicted = "Znovu jste pašoval a Federace vás znovu odhalila ! Byl jste souzen a odsouzen "
                                     "na spoustu let ve vězení. Konec hry.";
// A hideout decides the search before the record is looked at, so a player with a record gets this
// message too.
const std::string kSearchHideout = "Hlídková loď Federace u vás provedla senzorový průzkum, ale díky skrýši ze "
                                   "speciální slitiny nic nenašla.";
const std::string kBrawlDamage = "Na vaší základně se strhla bitka. Několik členů personálu bylo zraněno a spousta "
                                 "vybavení byla rozbita. Za nové vybavení a ošetření jste zaplatil 10 000 kreditů.";
const std::string kBrawlGuarded = "Na vaší základně se strhla bitka. Ale díky Garvonským strážím nedošlo k žádné "
                                  "škodě. Viníky jste donutil zaplatit 5 000 kreditů pokuty.";
// Missing shields settle the attack by themselves: an office and base weapons do not prevent this
// damage.
const std::string kAttackNoShields = "Vaše základna byla napadena pirátskou lodí. Díky absenci štítů byla velmi "
                                     "těžce poškozena. Opravy stály 20 000 kreditů.";
const std::string kAttackOffice
    = "Na vaši základnu zaútočila nepřátelská loď. Kancelář Flotily zavolala hlídkové lodě, které nepřátele zahnali. "
      "Díky zásahu Federace základna neutrpěla žádné škody.";
// With shields and base weapons but no office, this message is followed by the bounty below, and
// both amounts count: 30 000 - 2 000 + 10 000 = 38 000.
const std::string kAttackRepair = "Na vaši základnu zaútočila nepřátelská loď. Nedokázala zničit šíty a stáhla se. "
                                  "Ale na štítovém generátoru vznikly drobné vady. Oprava stála 2 000 kreditů.";
const std::string kAttackBounty
    = "Na vaši základnu zaútočila loď. Než stačila zničit štíty jste ji zlikvidoval základnovými phasery. Za zničení "
      "hledaných zločinců vám Federace na vlastní náklady opravila základnu a vyplatila vám odměnu 10 000 kreditů.";

// Links a place to the GameState flag that marks it, so that loops can set or check places without
// a switch.
struct PlaceRow {
    Place place;
    bool GameState::*flag;
    const char* caption;
    const char* alreadyHere;
};

// moveTo clears only flags listed here. A place missing from the table would keep its flag set
// after a move, leaving the player in two places.
const PlaceRow kPlaceRows[] = {
    {Place::Earth, &GameState::atEarth, "Země", "Právě jste na Zemi !"},
    {Place::Tavren, &GameState::atTavren, "Tavren", "Právě jste na Tavrenu !"},
    {Place::Ostvar, &GameState::atOstvar, "Ostvar", "Právě jste na Ostvaru !"},
    {Place::Selmir, &GameState::atSelmir, "Selmir", "Právě jste na Selmiru !"},
    {Place::Kordun, &GameState::atKordun, "Kordun", "Právě jste na Kordun !"},
    {Place::Base, &GameState::atBase, "Základna", "Právě jste na své základně !"},
};

// Writes each flag in the table, true for the destination and false for the rest, so the previous
// place needs no separate clearing.
void moveTo(GameState& state, Place place)
{
    for (const PlaceRow& row : kPlaceRows)
        state.*row.flag = row.place == place;
}

// Every trip here draws these prices after its event.
constexpr testing::Prices kTripPrices = {.food = 60, .syntheol = 300, .dilithium = 800, .weapons = 2000};

void expectTrip(ScriptedRandom& random, TripEvent event)
{
    random.expectTrip(event, kTripPrices);
}

// What the first trip of a game begun with a loan of 30 000 does besides its
// event and the balance: the new place, the grown loan, the next day, the new
// prices.
void applyFirstDay(GameState& expected, Place destination)
{
    // Credits and canBuy are left to the caller, because they depend on the event and the income
    // of the case.
    moveTo(expected, destination);
    // One day adds 1.5 percent: 30 000 * 1.015 = 30 450. This holds only for a state whose loan is
    // still the initial 30 000.
    expected.loan = 30450.0;
    expected.loanDue = 30450;
    expected.day = 2;
    expected.price = fourValues(kTripPrices.food, kTripPrices.syntheol, kTripPrices.dilithium, kTripPrices.weapons);
}

// ---------------------------------------------------------------------------
// Refused trips

TEST(Travel, TripToWherePlayerIsGivesThatPlacesMessageAndChangesAndDrawsNothing)
{
    for (const PlaceRow& row : kPlaceRows) {
        EXPECT_EQ(placeCaption(row.place), row.caption);
        // The outer two balances would mean bankruptcy and victory at a real departure. Getting
        // neither shows that the refusal comes before the balance is judged.
        for (Int32 credits : {-5, 30000, 2000001}) {
            SCOPED_TRACE(::testing::Message() << row.caption << " with " << credits << " credits");
            GameState state = startedGame();
            moveTo(state, row.place);
            setStock(state, 1, 2, 3, 4);
            state.dailyIncome = 900;
            setCredits(state, credits);
            const GameState before = state;
            // The script stays empty, so a single draw during the refused trip would already fail
            // the test.
            ScriptedRandom random {failTest};

            const ActionResult result = travelTo(state, row.place, random);

            EXPECT_EQ(result.messages, Messages {row.alreadyHere});
            EXPECT_EQ(result.ending, GameEnding::None);
            EXPECT_EQ(state, before);
            EXPECT_EQ(random.draws(), 0u);
        }
    }
}

// ---------------------------------------------------------------------------
// A day without an event

TEST(Travel, QuietDayStillMovesPaysGrowsTheLoanCountsAndDrawsEventThenPrices)
{
    for (TripEvent event : {TripEvent::QuietDay, TripEvent::AnotherQuietDay}) {
        for (const PlaceRow& row : kPlaceRows) {
            SCOPED_TRACE(::testing::Message() << ::testing::PrintToString(event) << " on the way to " << row.caption);
            GameState state = startedGame();
            // Start somewhere else, so that every place is once the destination.
            moveTo(state, row.place == Place::Earth ? Place::Base : Place::Earth);
            setStock(state, 10, 20, 30, 40);
            state.dailyIncome = 900;
            // Two pieces of equipment that a quiet day has no use for; the comparison of whole
            // states shows that they stay fitted.
            state.hasPhasers = state.hasShields = true;
            GameState expected = state;
            applyFirstDay(expected, row.place);
            expected.credits = 30900;
            // 30 900 credits at 60, 300, 800 and 2 000, fractions dropped: 30 900 / 800 = 38.6
            // gives 38. The counts thus use the balance after income and the new prices, not those
            // at departure.
            expected.canBuy = fourValues(515, 103, 38, 15);
            ScriptedRandom random {failTest};
            expectTrip(random, event);

            const ActionResult result = travelTo(state, row.place, random);

            EXPECT_EQ(result, ActionResult {});
            EXPECT_EQ(state, expected);
            // The flags were compared above; this checks that currentPlace reads the same place
            // from them.
            EXPECT_EQ(currentPlace(state), row.place);
            EXPECT_TRUE(random.exhausted());
        }
    }
}

TEST(Travel, NewPricesComeFromTheFourDrawsAfterTheEventDraw)
{
    GameState state = startedGame();
    ScriptedRandom random {failTest};
    // These are the top prices the four draws can give, for instance 50 + 99 = 149 and 1 500 + 2
    // 499 = 3 999.
    random.expectTrip(TripEvent::ShipInDistress, {149, 749, 1749, 3999});

    const ActionResult result = travelTo(state, Place::Selmir, random);

    EXPECT_EQ(result.messages, Messages {kDistressLost});
    EXPECT_EQ(state.price, fourValues(149, 749, 1749, 3999));
    // Recounted from 30 000 credits at the new prices: 30 000 / 149 = 201.3 gives 201, and 30 000
    // / 3 999 = 7.5 gives 7.
    EXPECT_EQ(state.canBuy, fourValues(201, 40, 17, 7));
    EXPECT_TRUE(random.exhausted());
}

TEST(Travel, DayCountsTripsAndTheLoanCompoundsOnEachOfThem)
{
    GameState state = startedGame();
    ScriptedRandom random {failTest};
    // Three trips are scripted for four calls of travelTo, as the refused one must draw nothing. A
    // draw there would use up values meant for a later trip.
    expectTrip(random, TripEvent::QuietDay);
    expectTrip(random, TripEvent::AnotherQuietDay);
    expectTrip(random, TripEvent::QuietDay);

    travelTo(state, Place::Tavren, random);
    EXPECT_EQ(state.day, 2);
    EXPECT_EQ(state.loan, 30450.0);
    EXPECT_EQ(state.loanDue, 30450);

    travelTo(state, Place::Tavren, random); // refused: no day passes
    EXPECT_EQ(state.day, 2);

    travelTo(state, Place::Kordun, random);
    EXPECT_EQ(state.day, 3);
    // The loan keeps its fraction, 30 450 * 1.015 = 30 906.75, while loanDue drops it. Growing the
    // loan from the rounded amount would lose a little more each day.
    EXPECT_EQ(state.loan, 30906.75);
    EXPECT_EQ(state.loanDue, 30906);

    travelTo(state, Place::Earth, random);
    EXPECT_EQ(state.day, 4);
    // 30 906.75 * 1.015 = 31 370.35. Only the whole amount is compared, as the exact product need
    // not be representable in a double.
    EXPECT_EQ(state.loanDue, 31370);
    EXPECT_TRUE(random.exhausted());
}

struct IncomeCase {
    Int32 credits;
    Int32 income;
    Int32 creditsAfter;
    // Division drops the fraction toward zero for debts as well: -120 credits give -2 at a price
    // of 60 but 0 at 300.
    std::array<Int32, 4> canBuy; // at 60 / 300 / 800 / 2 000
};

TEST(Travel, DailyIncomeIsPaidWhateverItsSignAndEvenIntoDebt)
{
    // The last row pays one credit onto kMax, and the balance has to wrap to kMin instead of
    // stopping at the limit. Its canBuy values follow from kMin, for example kMin / 60 = -35 791
    // 394.
    const IncomeCase cases[] = {
        {30000, -100, 29900, {498, 99, 37, 14}},
        {30000, 0, 30000, {500, 100, 37, 15}},
        {30000, 900, 30900, {515, 103, 38, 15}},
        {30000, 2700, 32700, {545, 109, 40, 16}},
        {0, -120, -120, {-2, 0, 0, 0}},
        {kMax, 1, kMin, {-35791394, -7158278, -2684354, -1073741}},
    };
    for (const IncomeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.credits << " credits and an income of " << c.income);
        GameState state = startedGame();
        state.dailyIncome = c.income;
        // Set after the income and before the copy, so that both states start with a canBuy that
        // fits the balance.
        setCredits(state, c.credits);
        GameState expected = state;
        applyFirstDay(expected, Place::Ostvar);
        expected.credits = c.creditsAfter;
        expected.canBuy = fourValues(c.canBuy[0], c.canBuy[1], c.canBuy[2], c.canBuy[3]);
        ScriptedRandom random {failTest};
        expectTrip(random, TripEvent::AnotherQuietDay);

        const ActionResult result = travelTo(state, Place::Ostvar, random);

        // Only the kMax row departs with more than 2 000 000 credits and so brings the victory
        // message. The row that starts at 0 ends in debt but gets no message, since 0 is not yet
        // bankrupt at departure.
        EXPECT_EQ(result.messages.size(), c.credits > 2000000 ? 1u : 0u);
        EXPECT_EQ(state, expected);
    }
}

// ---------------------------------------------------------------------------
// Bankruptcy and victory at departure

TEST(Travel, DepartureJudgesTheBalanceStrictlyAndTheTripStillHappens)
{
    struct Case {
        Int32 credits;
        GameEnding ending;
        Messages messages;
    };
    // Each limit is tried on both sides: 0 and -1 for bankruptcy, 2 000 000 and 2 000 001 for
    // victory. The two extremes of Int32 show that the comparison holds at the ends of the range.
    const Case cases[] = {
        {0, GameEnding::None, {}},
        {-1, GameEnding::Bankrupt, {kBankrupt}},
        {kMin, GameEnding::Bankrupt, {kBankrupt}},
        {2000000, GameEnding::None, {}},
        {2000001, GameEnding::Won, {kWon}},
        {kMax, GameEnding::Won, {kWon}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "departing with " << c.credits << " credits");
        GameState state = startedGame();
        setCredits(state, c.credits);
        ScriptedRandom random {failTest};
        expectTrip(random, TripEvent::QuietDay);

        const ActionResult result = travelTo(state, Place::Tavren, random);

        EXPECT_EQ(result.messages, c.messages);
        EXPECT_EQ(result.ending, c.ending);
        if (c.ending != GameEnding::None) {
            // The position is checked only together with an ending; without one there is no
            // message for it to point to.
            EXPECT_EQ(result.endIndex, 0u);
        }
        // The quiet day costs nothing and a new game has no income, so the balance arrives as it
        // departed, even when the game has ended.
        EXPECT_EQ(state.credits, c.credits);
        EXPECT_EQ(state.day, 2);
        EXPECT_EQ(currentPlace(state), Place::Tavren);
        EXPECT_TRUE(random.exhausted());
    }
}

TEST(Travel, BankruptcyAtDepartureDoesNotCutTheDayShort)
{
    GameState state = startedGame();
    state.dailyIncome = 500;
    setCredits(state, -1000);
    GameState expected = state;
    applyFirstDay(expected, Place::Base);
    // -1 000 - 10 000 + 500 = -10 500.
    expected.credits = -10500; // the brawl's 10 000, then the income
    expected.canBuy = fourValues(-175, -35, -13, -5);
    ScriptedRandom random {failTest};
    expectTrip(random, TripEvent::BrawlAtBase);

    const ActionResult result = travelTo(state, Place::Base, random);

    EXPECT_EQ(result.messages, (Messages {kBankrupt, kBrawlDamage}));
    EXPECT_EQ(result.ending, GameEnding::Bankrupt);
    // The brawl's message comes second, so the position must stay on the judgement and not move to
    // the last message.
    EXPECT_EQ(result.endIndex, 0u);
    EXPECT_EQ(state, expected);
    EXPECT_TRUE(random.exhausted());
}

TEST(Travel, ConvictionOnTheWayKeepsTheDepartureEndingFirst)
{
    struct Case {
        Int32 credits;
        GameEnding ending;
        std::string judgement;
    };
    const Case cases[] = {
        {-1, GameEnding::Bankrupt, kBankrupt},
        {2000001, GameEnding::Won, kWon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "departing with " << c.credits << " credits");
        GameState state = startedGame();
        setStock(state, 0, 0, 0, 5);
        // A record together with weapons aboard makes the search end in a conviction, the second
        // ending on this trip.
        state.smugglingRecord = true;
        setCredits(state, c.credits);
        ScriptedRandom random {failTest};
        expectTrip(random, TripEvent::CustomsSearch);

        const ActionResult result = travelTo(state, Place::Kordun, random);

        EXPECT_EQ(result.messages, (Messages {c.judgement, kSearchConvicted}));
        // The ending of the departure stays even though the conviction adds its message; the later
        // ending does not replace the earlier one.
        EXPECT_EQ(result.ending, c.ending);
        EXPECT_EQ(result.endIndex, 0u);
        EXPECT_EQ(state.day, 2);
        // A conviction takes no cargo, unlike the fine for a first offence, which empties the
        // weapons stock.
        EXPECT_EQ(state.stock[Commodity::Weapons], 5);
    }
}

TEST(Travel, BalanceChangedOnTheWayIsJudgedOnlyAtTheNextDeparture)
{
    struct Case {
        const char* name;
        Int32 credits;
        TripEvent event;
        std::function<void(GameState&)> setup;
        Int32 creditsOnArrival;
        GameEnding nextDeparture;
        std::string judgement;
    };
    // Each row crosses a limit only while travelling: 30 000 - 50 000 = -20 000 through the fine,
    // 1 999 000 + 5 000 = 2 004 000 through the reward. The first trip has to end without an
    // ending, and the second one is judged on arrival's balance.
    const Case cases[] = {
        {"customs fine", 30000, TripEvent::CustomsSearch, [](GameState& s) { s.stock[Commodity::Weapons] = 1; }, -20000,
            GameEnding::Bankrupt, kBankrupt},
        {"negative income", 50, TripEvent::QuietDay, [](GameState& s) { s.dailyIncome = -100; }, -50,
            GameEnding::Bankrupt, kBankrupt},
        {"rescue reward", 1999000, TripEvent::ShipInDistress, [](GameState& s) { s.hasTractorBeam = true; }, 2004000,
            GameEnding::Won, kWon},
        {"daily income", 1999999, TripEvent::QuietDay, [](GameState& s) { s.dailyIncome = 2; }, 2000001,
            GameEnding::Won, kWon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState state = startedGame();
        c.setup(state);
        setCredits(state, c.credits);
        ScriptedRandom random {failTest};
        random.expectTrip(c.event);
        random.expectTrip(TripEvent::QuietDay);

        const ActionResult first = travelTo(state, Place::Selmir, random);
        EXPECT_EQ(first.ending, GameEnding::None);
        EXPECT_EQ(state.credits, c.creditsOnArrival);

        state.dailyIncome = 0;
        const ActionResult second = travelTo(state, Place::Earth, random);
        EXPECT_EQ(second.ending, c.nextDeparture);
        EXPECT_EQ(second.endIndex, 0u);
        // An assertion that stops the test, because calling front() on an empty vector is
        // undefined behaviour.
        ASSERT_FALSE(second.messages.empty());
        EXPECT_EQ(second.messages.front(), c.judgement);
        EXPECT_TRUE(random.exhausted());
    }
}

// ---------------------------------------------------------------------------
// The day's event

// The numbers themselves, not only their names: a recorded seed meets the
// same events only while each number keeps its event.
TEST(Travel, EachNumberOfTheEventDrawBringsItsEvent)
{
    // Indexed by the number drawn, so the order of the entries is what the test checks. The last
    // two are quiet days and bring no message.
    const Messages byNumber[] = {
        {kSmallPiratesTakeHalf},
        {kLargePiratesTakeAll},
        {kDistressLost},
        {kSearchFine},
        {kBrawlDamage},
        {kAttackNoShields},
        {},
        {},
    };
    for (Int32 number = 0; number < 8; ++number) {
        SCOPED_TRACE(::testing::Message() << "drawing " << number);
        GameState state = startedGame(); // nothing fitted, no record
        // One unit of weapons is enough for the customs search to find something and lead to the
        // fine; an empty hold would give the clean message.
        setStock(state, 0, 0, 0, 1);
        ScriptedRandom random {failTest};
        // The bound and the number are written as plain values, so reordering the enumerators of
        // TripEvent fails here, while a draw scripted by name would move along with them.
        random.expect(8, number);
        random.expectPrices({50, 250, 750, 1500});

        EXPECT_EQ(travelTo(state, Place::Tavren, random).messages, byNumber[number]);
        EXPECT_TRUE(random.exhausted());
    }
}

struct EventCase {
    const char* name;
    TripEvent event;
    // Runs after the stocks are set to 10, 21, 30 and 4, so a row states only where it differs
    // from them.
    std::function<void(GameState&)> setup; // equipment, record, cargo before the trip
    Messages messages;
    // Applied to a copy of the state after setup. It covers cargo and record; the balance and
    // canBuy have fields of their own below.
    std::function<void(GameState&)> outcome; // what the event does besides the balance
    Int32 credits; // after the trip, from 30 000
    std::array<Int32, 4> canBuy; // at 60 / 300 / 800 / 2 000
    GameEnding ending = GameEnding::None;
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

// Fills the setup or the outcome of a row that changes nothing. An empty std::function would throw
// when called.
void nothing(GameState&)
{
}

// The vector is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const std::vector<EventCase>& eventCases()
{
    // What 30 000 credits buy when the event leaves the balance alone: 30 000 / 800 = 37.5 gives
    // 37.
    constexpr std::array<Int32, 4> at30000 = {500, 100, 37, 15};
    // Rows differ by one or two conditions at a time, which shows the order in which an event
    // looks at them. In the attack, for example, shields come first, then the office, which spares
    // the repair, then the weapons, which earn the bounty.
    static const std::vector<EventCase> cases = {
        {"small pirates, no phasers", TripEvent::SmallPirateShip, nothing, {kSmallPiratesTakeHalf},
            [](GameState& s) { setStock(s, 5, 10, 15, 2); }, 30000, at30000},
        {"small pirates, phasers", TripEvent::SmallPirateShip, [](GameState& s) { s.hasPhasers = true; },
            {kSmallPiratesDrivenOff}, nothing, 30000, at30000},
        {"large pirates, nothing fitted, a negative stock", TripEvent::LargePirateShip,
            [](GameState& s) { s.stock[Commodity::Food] = -3; }, {kLargePiratesTakeAll},
            [](GameState& s) { setStock(s, 0, 0, 0, 0); }, 30000, at30000},
        {"large pirates, phasers only", TripEvent::LargePirateShip, [](GameState& s) { s.hasPhasers = true; },
            {kLargePiratesTakeAll}, [](GameState& s) { setStock(s, 0, 0, 0, 0); }, 30000, at30000},
        {"large pirates, phasers and torpedoes", TripEvent::LargePirateShip,
            [](GameState& s) { s.hasPhasers = s.hasTorpedoes = true; }, {kLargePiratesDestroyed}, nothing, 30500,
            {508, 101, 38, 15}},
        {"large pirates, torpedoes only", TripEvent::LargePirateShip, [](GameState& s) { s.hasTorpedoes = true; },
            {kLargePiratesDrivenOff}, nothing, 30000, at30000},
        {"ship in distress, no tractor beam", TripEvent::ShipInDistress, nothing, {kDistressLost}, nothing, 30000,
            at30000},
        {"ship in distress, tractor beam", TripEvent::ShipInDistress, [](GameState& s) { s.hasTractorBeam = true; },
            {kDistressSaved}, nothing, 35000, {583, 116, 43, 17}},
        {"search, no weapons but a record and no hideout", TripEvent::CustomsSearch,
            [](GameState& s) {
                // Without weapons the record alone must not convict, and no hideout is needed to
                // pass the search.
                s.stock[Commodity::Weapons] = 0;
                s.smugglingRecord = true;
            },
            {kSearchClean}, nothing, 30000, at30000},
        {"search, weapons in the hideout", TripEvent::CustomsSearch, [](GameState& s) { s.hasHideout = true; },
            {kSearchHideout}, nothing, 30000, at30000},
        {"search, weapons in the hideout despite a record", TripEvent::CustomsSearch,
            [](GameState& s) { s.hasHideout = s.smugglingRecord = true; }, {kSearchHideout}, nothing, 30000, at30000},
        {"search, first offence", TripEvent::CustomsSearch, nothing, {kSearchFine},
            [](GameState& s) {
                // The fine takes only the weapons; the other three stocks stay as they were.
                s.stock[Commodity::Weapons] = 0;
                // The record set here is what turns the next find into a conviction.
                s.smugglingRecord = true;
            },
            -20000, {-333, -66, -25, -10}},
        {"search, first offence with a negative weapons stock", TripEvent::CustomsSearch,
            [](GameState& s) { s.stock[Commodity::Weapons] = -2; }, {kSearchFine},
            [](GameState& s) {
                // A stock of -2 counts as weapons found, so the search asks whether the stock
                // differs from zero, not whether it is positive. Confiscation brings it up to 0.
                s.stock[Commodity::Weapons] = 0;
                s.smugglingRecord = true;
            },
            -20000, {-333, -66, -25, -10}},
        {"search, second offence", TripEvent::CustomsSearch, [](GameState& s) { s.smugglingRecord = true; },
            {kSearchConvicted}, nothing, 30000, at30000, GameEnding::Convicted},
        {"search, second offence with a negative weapons stock", TripEvent::CustomsSearch,
            [](GameState& s) {
                s.smugglingRecord = true;
                // A negative stock convicts as a positive one does, and it stays at -1, since the
                // outcome of this row is nothing.
                s.stock[Commodity::Weapons] = -1;
            },
            {kSearchConvicted}, nothing, 30000, at30000, GameEnding::Convicted},
        {"brawl, no guard", TripEvent::BrawlAtBase, nothing, {kBrawlDamage}, nothing, 20000, {333, 66, 25, 10}},
        {"brawl, guard", TripEvent::BrawlAtBase, [](GameState& s) { s.hasGuard = true; }, {kBrawlGuarded}, nothing,
            35000, {583, 116, 43, 17}},
        {"attack, no shields", TripEvent::AttackOnBase, nothing, {kAttackNoShields}, nothing, 10000, {166, 33, 12, 5}},
        {"attack, no shields but office and weapons", TripEvent::AttackOnBase,
            [](GameState& s) { s.hasFederationOffice = s.hasBaseWeapons = true; }, {kAttackNoShields}, nothing, 10000,
            {166, 33, 12, 5}},
        {"attack, shields and office", TripEvent::AttackOnBase,
            [](GameState& s) { s.hasShields = s.hasFederationOffice = true; }, {kAttackOffice}, nothing, 30000,
            at30000},
        {"attack, shields alone", TripEvent::AttackOnBase, [](GameState& s) { s.hasShields = true; }, {kAttackRepair},
            nothing, 28000, {466, 93, 35, 14}},
        {"attack, shields and weapons without office", TripEvent::AttackOnBase,
            [](GameState& s) { s.hasShields = s.hasBaseWeapons = true; }, {kAttackRepair, kAttackBounty}, nothing,
            38000, {633, 126, 47, 19}},
        {"attack, shields, office and weapons", TripEvent::AttackOnBase,
            [](GameState& s) { s.hasShields = s.hasFederationOffice = s.hasBaseWeapons = true; }, {kAttackBounty},
            nothing, 40000, {666, 133, 50, 20}},
        {"quiet day with weapons aboard and nothing fitted", TripEvent::QuietDay, nothing, {}, nothing, 30000, at30000},
        {"another quiet day with a record", TripEvent::AnotherQuietDay, [](GameState& s) { s.smugglingRecord = true; },
            {}, nothing, 30000, at30000},
    };
    return cases;
}

class TravelEvent : public ::testing::TestWithParam<EventCase> { };

TEST_P(TravelEvent, OutcomeFollowsTheEquipmentAndTheCargo)
{
    const EventCase& c = GetParam();
    GameState state = startedGame();
    // The odd 21 shows how halving treats a remainder: the small pirates leave 10. The 4 weapons
    // give the customs search something to find unless the setup removes them.
    setStock(state, 10, 21, 30, 4);
    c.setup(state);
    // The copy has to follow setup, so that equipment and record given to the player are expected
    // to survive the trip.
    GameState expected = state;
    c.outcome(expected);
    applyFirstDay(expected, Place::Tavren);
    expected.credits = c.credits;
    expected.canBuy = fourValues(c.canBuy[0], c.canBuy[1], c.canBuy[2], c.canBuy[3]);
    ScriptedRandom random {failTest};
    expectTrip(random, c.event);

    const ActionResult result = travelTo(state, Place::Tavren, random);

    EXPECT_EQ(result.messages, c.messages);
    EXPECT_EQ(result.ending, c.ending);
    if (c.ending != GameEnding::None) {
        EXPECT_EQ(result.endIndex, 0u);
    }
    // Compares the whole state, so an event that also touched equipment, income or a stock not
    // named in its row would fail.
    EXPECT_EQ(state, expected);
    EXPECT_TRUE(random.exhausted());
}

// Names come from the rows through testName, so two rows must still differ once punctuation is
// gone; GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(EveryEvent, TravelEvent, ::testing::ValuesIn(eventCases()),
    [](const ::testing::TestParamInfo<EventCase>& info) { return testName(info.param.name); });

TEST(Travel, SmallPiratesHalveEachStockTowardZero)
{
    // Pairs of the stock before and after. Integer division turns -7 into -3, whereas an
    // arithmetic shift would give -4, and a single unit is lost entirely.
    const std::array<std::array<Int32, 2>, 5> halvings = {{{7, 3}, {1, 0}, {0, 0}, {-1, 0}, {-7, -3}}};
    for (const auto& [before, after] : halvings) {
        SCOPED_TRACE(::testing::Message() << "a stock of " << before);
        GameState state = startedGame();
        // All four stocks get the same value, so a commodity that was skipped or halved
        // differently shows in one comparison.
        setStock(state, before, before, before, before);
        ScriptedRandom random {failTest};
        expectTrip(random, TripEvent::SmallPirateShip);

        travelTo(state, Place::Ostvar, random);

        EXPECT_EQ(state.stock, fourValues(after, after, after, after));
    }
}

} // namespace
} // namespace velmora
