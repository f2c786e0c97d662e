/*
 * Puts a real window over a scripted generator and plays it by clicking widgets found by name. The
 * draws must be queued before the click that uses them, as start() and playOn() do.
 */
#include "tests/testing/scripted_game.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace velmora::testing {

Game::Game()
{
    window = std::make_unique<TForm1>(state, random);
    about = std::make_unique<TForm2>(window.get());
    window->setAboutWindow(about.get());
    window->show();
}

QString Game::text(const char* name) const
{
    QWidget* widget = get(name);
    // A widget of another kind reads as empty text, while an unknown name has already ended the
    // run in get().
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}

void Game::click(const char* name)
{
    QTest::mouseClick(get(name), Qt::LeftButton);
}

void Game::start(Int32 credits)
{
    random.expectNewGame(credits);
    click("start");
}

void playOn(Game& game, LongPlay kind, int count)
{
    for (int i = 0; i < count; ++i) {
        if (kind == LongPlay::Boxes) {
            game.click("zeme2"); // "Právě jste na Zemi !"
            continue;
        }
        // Pirates, a ship in distress, a search without contraband: a
        // message each, and none costs money, so the game goes on.
        static constexpr TripEvent events[]
            = {TripEvent::SmallPirateShip, TripEvent::ShipInDistress, TripEvent::CustomsSearch};
        // Event and destination both follow from the day, so a later call carries on where the
        // last stopped: day 4 queues ShipInDistress and clicks Ostvar2, day 5 CustomsSearch and
        // tavren2.
        game.random.expectTrip(events[game.state.day % 3]);
        game.click(game.state.day % 2 ? "tavren2" : "Ostvar2");
    }
}

} // namespace velmora::testing
