// A game played by a script: a generator that answers from a queue, a game
// window as start-up makes it, a hand that presses Enter in every box, the
// long plays that memory is watched over, and the resident size. Shared by the
// window tests and the long-play benchmark.
#pragma once

#include "frontend/about_window.h"
#include "frontend/main_window.h"
#include "frontend/message_box.h"
#include "rules/random.h"
#include "rules/travel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora::testing {

// Answers Random(n) from a queue and remembers every bound it was asked for.
class QueueRandom final : public RandomSource {
public:
    void push(std::initializer_list<Int32> values) { values_.insert(values_.end(), values); }
    // A new game with the given credits and the lowest prices.
    void pushNewGame(Int32 credits, Int32 food = 50, Int32 syntheol = 250, Int32 dilithium = 750, Int32 weapons = 1500)
    {
        push({credits - 30000, food - 50, syntheol - 250, dilithium - 750, weapons - 1500});
    }
    void pushTrip(TripEvent event, Int32 food = 50, Int32 syntheol = 250, Int32 dilithium = 750, Int32 weapons = 1500)
    {
        push({static_cast<Int32>(event), food - 50, syntheol - 250, dilithium - 750, weapons - 1500});
    }

    Int32 random(Int32 n) override
    {
        bounds.push_back(n);
        if (values_.empty()) {
            unexpected = true;
            return 0;
        }
        const Int32 value = values_.front();
        values_.pop_front();
        return value;
    }

    bool exhausted() const { return values_.empty(); }
    std::vector<Int32> bounds;
    bool unexpected = false;

private:
    std::deque<Int32> values_;
};

// One game on a fresh window, as start-up makes it.
struct Game {
    GameState state;
    QueueRandom random;
    std::unique_ptr<TForm1> window;
    std::unique_ptr<TForm2> about;

    Game()
    {
        window = std::make_unique<TForm1>(state, random);
        about = std::make_unique<TForm2>(window.get());
        window->setAboutWindow(about.get());
        window->show();
    }

    template <typename T = QWidget> T* get(const char* name) const
    {
        auto* widget = window->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no component %s", name);
        return widget;
    }

    QString text(const char* name) const
    {
        QWidget* widget = get(name);
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            return line->text();
        if (auto* label = qobject_cast<QLabel*>(widget))
            return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return button->text();
        return {};
    }

    void click(const char* name) { QTest::mouseClick(get(name), Qt::LeftButton); }

    // Clicks the title screen with the given credits and the lowest prices.
    void start(Int32 credits = 30000)
    {
        random.pushNewGame(credits);
        click("start");
    }
};

// The long plays that memory is watched over: the message box of the place
// the player is at, again and again, or trips that each bring an event and
// its message.
enum class LongPlay { Boxes, Trips };

inline void playOn(Game& game, LongPlay kind, int count)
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
        game.random.pushTrip(events[game.state.day % 3]);
        game.click(game.state.day % 2 ? "tavren2" : "Ostvar2");
    }
}

// Resident size in KiB; by default after handing the allocator's free pages
// back, so that only memory still in use is counted.
inline long residentKiB(bool freePagesBackFirst = true)
{
#if defined(__GLIBC__)
    if (freePagesBackFirst)
        malloc_trim(0);
#else
    (void)freePagesBackFirst;
#endif
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Presses Enter in every message box as soon as its button has been painted
// (the paint is where a style's pictures are made and cached), without
// waiting for a timer, so that thousands of boxes take seconds.
class InstantAnswer : public QObject {
public:
    InstantAnswer() { qApp->installEventFilter(this); }
    ~InstantAnswer() override { qApp->removeEventFilter(this); }
    int boxes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* box = qobject_cast<GameMessageBox*>(static_cast<QWidget*>(watched)->window());
        if (box && watched->objectName() == QLatin1String("ok") && box != answered_) {
            answered_ = box;
            ++boxes;
            QMetaObject::invokeMethod(
                box, [box] { QTest::keyClick(box, Qt::Key_Return); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<GameMessageBox> answered_;
};

} // namespace velmora::testing
