// A game played by a script: a generator that answers from a queue, a game
// window as start-up makes it, and the long plays that memory is watched over.
#pragma once

#include "frontend/about_window.h"
#include "frontend/main_window.h"
#include "rules/random.h"
#include "rules/travel.h"

#include <QString>
#include <QWidget>
#include <cstddef>
#include <deque>
#include <memory>

namespace velmora::testing {

// Answers Random(n) from a queue of draws, each with the bound the rules ask
// for at that point. A draw the queue does not hold, or one with another
// bound, marks the game as having drawn unexpectedly. The draws are counted,
// not kept: a long play makes hundreds of thousands.
class QueueRandom final : public RandomSource {
public:
    // A new game with the given credits and the given (by default the lowest) prices.
    void pushNewGame(Int32 credits, Int32 food = 50, Int32 syntheol = 250, Int32 dilithium = 750, Int32 weapons = 1500);
    void pushTrip(TripEvent event, Int32 food = 50, Int32 syntheol = 250, Int32 dilithium = 750, Int32 weapons = 1500);

    Int32 random(Int32 n) override;

    bool exhausted() const { return queue_.empty(); }
    std::size_t draws = 0;
    bool unexpected = false;

private:
    struct Draw {
        Int32 bound;
        Int32 value;
    };
    void pushPrices(Int32 food, Int32 syntheol, Int32 dilithium, Int32 weapons);
    std::deque<Draw> queue_;
};

// One game on a fresh window, as start-up makes it.
struct Game {
    GameState state;
    QueueRandom random;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<TForm2> about;

    Game();

    template <typename T = QWidget> T* get(const char* name) const
    {
        auto* widget = window->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no component %s", name);
        return widget;
    }

    // What a label, a display, a quantity box or a button says.
    QString text(const char* name) const;
    void click(const char* name);
    // Clicks the title screen with the given credits and the lowest prices.
    void start(Int32 credits = 30000);
};

// The long plays that memory is watched over: the message box of the place
// the player is at, again and again, or trips that each bring an event and
// its message.
enum class LongPlay { Boxes, Trips };

void playOn(Game& game, LongPlay kind, int count);

inline bool shown(QWidget* widget)
{
    return !widget->isHidden();
}

} // namespace velmora::testing
