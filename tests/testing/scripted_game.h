// A game played by a script: the scripted generator, a game window as start-up
// makes it, and the long plays that memory is watched over.
#pragma once

#include "frontend/about_window.h"
#include "frontend/main_window.h"
#include "rules/travel.h"
#include "tests/scripted/scripted_random.h"

#include <QString>
#include <QWidget>
#include <memory>

namespace velmora::testing {

// One game on a fresh window, as start-up makes it.
struct Game {
    GameState state;
    ScriptedRandom random;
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
