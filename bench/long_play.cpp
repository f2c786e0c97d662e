// How memory moves over a long play in the real window on a real X server:
// thousands of message boxes at the place the player is at, then thousands
// of trips that each bring an event. Prints, after every 1000, the resident
// size (as the system reports it, and after the allocator has handed its free
// pages back) and the bytes the allocator has handed out, then the growth per
// 1000 after the first (warm-up) thousand. Run it under an X server
// (bench/run_all.sh uses a private Xvfb).
//
//     long_play [thousands] [boxes|trips]        default 5, both
#include "frontend/application.h"
#include "tests/testing/box_answerer.h"
#include "tests/testing/resident.h"
#include "tests/testing/scripted_game.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace velmora;
using namespace velmora::testing;

namespace {

struct Memory {
    long reported; // KiB, as a player's task manager shows it
    long inUse; // KiB, after the allocator has handed its free pages back
    long long heap; // bytes handed out by the allocator
};

Memory measure()
{
    const long reported = residentKiB(FreePages::KeepThem);
    return {reported, residentKiB(), heapInUseBytes()};
}

void run(LongPlay kind, const char* what, int thousands)
{
    Game game;
    game.start(30000);
    BoxAnswerer answer(BoxAnswerer::Way::Enter, BoxAnswerer::Record::CountOnly);
    std::printf("%s\n%8s %14s %14s %14s\n", what, "played", "resident KiB", "in use KiB", "heap bytes");
    Memory first {};
    Memory last {};
    for (int k = 1; k <= thousands; ++k) {
        playOn(game, kind, 1000);
        last = measure();
        if (k == 1)
            first = last;
        std::printf("%8d %14ld %14ld %14lld\n", k * 1000, last.reported, last.inUse, last.heap);
        std::fflush(stdout);
    }
    if (thousands > 1) {
        const double after = thousands - 1;
        std::printf("growth per 1000 after the first 1000: %+.0f KiB resident, %+.0f KiB in use, %+.0f bytes of "
                    "heap (%d boxes)\n\n",
            double(last.reported - first.reported) / after, double(last.inUse - first.inUse) / after,
            double(last.heap - first.heap) / after, answer.answered);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const int thousands = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    setUpApplication();
    setUpAfterFirstFrame();
    const std::string_view only = argc > 2 ? argv[2] : "";
    if (only != "trips")
        run(LongPlay::Boxes, "Message boxes (\"Právě jste na Zemi !\")", thousands);
    if (only != "boxes")
        run(LongPlay::Trips, "Trips, each with an event and its message", thousands);
    return 0;
}
