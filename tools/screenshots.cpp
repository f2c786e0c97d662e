// Renders the README's screenshots: the title screen, a game screen with every
// picture showing and every panel open, and the About window, at the scale
// given by QT_SCALE_FACTOR. Run through tools/screenshots.sh.
#include "frontend/about_window.h"
#include "frontend/artwork.h"
#include "frontend/main_window.h"
#include "rules/game_state.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>

using namespace velmora;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: velmora_screenshots OUTPUT-DIR SUFFIX\n");
        return 2;
    }
    const QDir out(args[1]);
    const QString suffix = args[2];

    GameState state;
    SeededRandom random(1234);
    TForm1 window(state, random);
    TForm2 about(&window);
    window.setAboutWindow(&about);
    window.show();
    QApplication::processEvents();
    window.grab().save(out.filePath(QStringLiteral("title%1.png").arg(suffix)));

    window.findChild<QAbstractButton*>(QStringLiteral("start"))->click();
    // A well-equipped trader late in a game, to show every picture at once.
    state.ownsTalvessa = true;
    state.capacity = 800;
    state.hasPhasers = state.hasTorpedoes = state.hasTractorBeam = state.hasHideout = true;
    state.hasBar = state.hasMarket = state.hasGuard = state.hasFederationOffice = true;
    state.hasBaseWeapons = state.hasShields = state.baseEnlarged = true;
    state.smugglingRecord = true;
    state.dailyIncome = 2700;
    state.day = 57;
    state.credits = 412380;
    state.stock[Commodity::Syntheol] = 300;
    state.stock[Commodity::Dilithium] = 250;
    refreshCanBuy(state);
    window.refreshDisplays();
    for (const char* group : {"lodenakupbut", "vybavalodbut", "vybavazakladnabut"})
        window.findChild<QPushButton*>(QLatin1String(group))->click();
    QApplication::processEvents();
    window.grab().save(out.filePath(QStringLiteral("game%1.png").arg(suffix)));

    about.show();
    QApplication::processEvents();
    about.grab().save(out.filePath(QStringLiteral("about%1.png").arg(suffix)));
    return 0;
}
