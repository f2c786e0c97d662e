// How resident memory moves over a long play in the real window on a real X
// server: thousands of message boxes at the place the player is at, then
// thousands of trips that each bring an event. Prints the resident size after
// every 1000 and the growth per 1000 after the first (warm-up) thousand. Run
// it under an X server (bench/run_all.sh uses a private Xvfb).
//
//     long_play [thousands]        default 5
#include "frontend/application.h"
#include "tools/scripted_game.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace velmora;
using namespace velmora::testing;

namespace {

// The resident size the system reports, as a player's task manager shows it,
// and the same after the allocator has handed its free pages back.
struct Resident {
    long reported;
    long inUse;
};

Resident measure()
{
    const long reported = residentKiB(false);
    return {reported, residentKiB()};
}

void run(LongPlay kind, const char* what, int thousands)
{
    Game game;
    game.start(30000);
    InstantAnswer answer;
    std::printf("%s\n%8s %14s %14s\n", what, "played", "resident KiB", "in use KiB");
    Resident first {};
    Resident last {};
    for (int k = 1; k <= thousands; ++k) {
        playOn(game, kind, 1000);
        last = measure();
        if (k == 1)
            first = last;
        std::printf("%8d %14ld %14ld\n", k * 1000, last.reported, last.inUse);
    }
    if (thousands > 1)
        std::printf("growth per 1000 after the first 1000: %+.0f KiB resident, %+.0f KiB in use (%d boxes)\n\n",
            double(last.reported - first.reported) / (thousands - 1),
            double(last.inUse - first.inUse) / (thousands - 1), answer.boxes);
}

} // namespace

int main(int argc, char* argv[])
{
    const int thousands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    setUpApplication();
    setUpAfterFirstFrame();
    run(LongPlay::Boxes, "Message boxes (\"Právě jste na Zemi !\")", thousands);
    run(LongPlay::Trips, "Trips, each with an event and its message", thousands);
    return 0;
}
