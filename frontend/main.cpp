#include "frontend/about_window.h"
#include "frontend/application.h"
#include "frontend/main_window.h"
#include "frontend/platform/platform.h"
#include "rules/game_state.h"
#include "rules/random.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char* argv[])
{
    // The first frame's pixels, prerendered by the build (art/catalogue.h).
    Q_INIT_RESOURCE(prerendered);
    // Seeded once, before any window exists: from the clock, or from
    // VELMORA_SEED, which replays a game's chances for a bug report or a
    // test that compares screens.
    std::optional<std::uint64_t> seed;
    if (const char* text = std::getenv("VELMORA_SEED")) {
        seed = velmora::SeededRandom::parseSeed(text);
        if (!seed)
            std::fprintf(stderr, "velmora: VELMORA_SEED is not a whole number from 0 to 2^64 - 1, ignored\n");
    }
    velmora::SeededRandom random(seed.value_or(velmora::SeededRandom::clockSeed()));

    // The game takes no command-line options, so Qt sees none either.
    (void)argc;
    int qtArgc = 1;
    velmora::choosePlatform();
    velmora::keepGtkOffAccessibilityBus();
    QApplication app(qtArgc, argv);
    velmora::setUpApplication();

    velmora::GameState state;
    velmora::TForm1 window(state, random, nullptr, velmora::TForm1::GameScreen::AfterFirstFrame);
    // The rest of the set-up and the About window, hidden until "?", come
    // with the game screen: after the title's first frame. The About window
    // is a tool window of the game's, so the window system keeps it with the
    // game window (transient for it).
    std::optional<velmora::TForm2> about;
    QObject::connect(&window, &velmora::TForm1::gameScreenBuilt, [&] {
        velmora::setUpAfterFirstFrame();
        about.emplace(&window);
        window.setAboutWindow(&*about);
    });
    window.show();
    // 0 once the game window has closed; otherwise Qt's own status: newer
    // Qt ends the event loop with 1 when the connection to the X server
    // breaks, where older Qt exited with 1 itself.
    return QApplication::exec();
}
