// Renders the README's screenshots at the scale given by QT_SCALE_FACTOR. Run
// through tools/screenshots.sh.
//
//   velmora_screenshots OUTPUT-DIR SUFFIX
//     the title screen, a game screen with every picture showing and every
//     panel open, and the About window, each grabbed from the widget itself
//     (any platform, offscreen too).
//   velmora_screenshots OUTPUT-DIR SUFFIX boxes
//     a short message, a long event message and the error box over the game
//     screen, grabbed from the screen with the window manager's frames: only
//     on a real X display, with a window manager running.
#include "frontend/about_window.h"
#include "frontend/application.h"
#include "frontend/main_window.h"
#include "frontend/message_box.h"
#include "frontend/platform/platform.h"
#include "rules/game_state.h"
#include "rules/random.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace velmora;

namespace {

// A well-equipped trader late in a game, to show every picture at once.
void equipLateGame(TForm1& window, GameState& state)
{
    window.findChild<QAbstractButton*>(QStringLiteral("start"))->click();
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
}

int windowShots(const QDir& out, const QString& suffix)
{
    GameState state;
    SeededRandom random(1234);
    TForm1 window(state, random);
    TForm2 about(&window);
    window.setAboutWindow(&about);
    window.show();
    QApplication::processEvents();
    window.grab().save(out.filePath(QStringLiteral("title%1.png").arg(suffix)));

    equipLateGame(window, state);
    QApplication::processEvents();
    window.grab().save(out.filePath(QStringLiteral("game%1.png").arg(suffix)));

    about.show();
    QApplication::processEvents();
    about.grab().save(out.filePath(QStringLiteral("about%1.png").arg(suffix)));
    return 0;
}

// Where the window and its frame are now. Not QWidget::frameGeometry(): that
// is only brought up to date by the next move, and may still be the bare
// window's well after the window manager has framed it.
QRect frameNow(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

bool framedAndShown(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle && handle->isExposed() && window->isActiveWindow();
}

// Long enough for the window manager to draw its frame and for a box that was
// moved once its frame became known to be painted again in its final place.
constexpr int kSettle = 300;
// A box not ready by then is not going to be.
constexpr int kPatience = 10000;
// Room around the windows so the frame's edges and shadows are whole.
constexpr int kMargin = 8;
constexpr double kCentreSlack = 2;

struct BoxShot {
    const char* file;
    std::function<void(QWidget*)> show;
};

// Grabs the screen around the game window and the box while the box is open,
// then answers it like the player would. False if the box never came up or
// did not come up centred on the screen, as it should.
bool shootBox(TForm1& window, const BoxShot& shot, const QDir& out, const QString& suffix)
{
    bool shotTaken = false;
    QElapsedTimer waiting;
    waiting.start();
    // The box may still be moved once the window manager's frame is known:
    // it has to have stayed put for a while.
    QElapsedTimer settling;
    QRect settledFrame;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<GameMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        const QRect frame = frameNow(box);
        if (!framedAndShown(box) || frame == box->geometry()) {
            if (waiting.elapsed() > kPatience) {
                std::fprintf(stderr, "%s%s: the box was never framed and shown\n", shot.file, qPrintable(suffix));
                box->accept();
            }
            return;
        }
        if (frame != settledFrame) {
            settledFrame = frame;
            settling.start();
        }
        if (settling.elapsed() < kSettle)
            return;
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect game = frameNow(&window);
        const QRect area = screen->availableGeometry();
        const QPointF off = QRectF(frame).center() - QRectF(area).center();
        std::printf("%s%s: game window at (%d,%d) %dx%d, box frame at (%d,%d) %dx%d on a %dx%d screen, "
                    "its centre off the screen's by (%.1f,%.1f)\n",
            shot.file, qPrintable(suffix), game.x(), game.y(), game.width(), game.height(), frame.x(), frame.y(),
            frame.width(), frame.height(), area.width(), area.height(), off.x(), off.y());
        std::fflush(stdout);
        // A box of odd size cannot sit closer than half a pixel, and at 200 %
        // the window manager's one-pixel border is half a logical pixel.
        if (std::abs(off.x()) > kCentreSlack || std::abs(off.y()) > kCentreSlack) {
            std::fprintf(stderr, "%s%s: the box is not centred on the screen; no picture taken\n", shot.file,
                qPrintable(suffix));
            box->accept();
            return;
        }
        const QRect region
            = game.united(frame).adjusted(-kMargin, -kMargin, kMargin, kMargin).intersected(screen->geometry());
        const QPixmap pixels = screen->grabWindow(0, region.x(), region.y(), region.width(), region.height());
        shotTaken = pixels.save(out.filePath(QStringLiteral("%1%2.png").arg(QLatin1String(shot.file), suffix)));
        box->accept();
    });
    poll.start();
    shot.show(&window);
    poll.stop();
    return shotTaken;
}

int boxShots(const QDir& out, const QString& suffix)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "velmora_screenshots: the boxes need an X display with a window manager\n");
        return 2;
    }
    GameState state;
    SeededRandom random(1234);
    TForm1 window(state, random);
    window.show();
    equipLateGame(window, state);
    if (!QTest::qWaitFor([&] { return framedAndShown(&window); }, kPatience)) {
        std::fprintf(stderr, "velmora_screenshots: the game window never came up\n");
        return 1;
    }
    QTest::qWait(kSettle);

    const BoxShot shots[] = {
        {"box_short", [](QWidget* parent) { showMessageBox(QStringLiteral("Právě jste na Zemi !"), parent); }},
        {"box_long",
            [](QWidget* parent) {
                showMessageBox(QStringLiteral("Federační hlídková loď u vás provedla senzorový průzkum a našla "
                                              "ilegální zboží ! Dostal jste pokutu 50 000 kreditů (zboží "
                                              "samozřejmě bylo zabaveno) a pokud vás tento zločin spácháte znovu "
                                              "budete souzen dle zákonů Federace."),
                    parent);
            }},
        // What a quantity that is not a number brings up.
        {"box_error",
            [](QWidget* parent) { showErrorBox(QStringLiteral("'abc' is not a valid integer value"), parent); }},
    };
    int failed = 0;
    for (const BoxShot& shot : shots) {
        // A box away from the centre is not saved and fails the run.
        if (!shootBox(window, shot, out, suffix))
            ++failed;
        // The next box comes up over a game window that has its focus back;
        // without it, the window manager would draw the game's frame as
        // inactive in the next picture.
        if (!QTest::qWaitFor([&] { return window.isActiveWindow(); }, kPatience)) {
            std::fprintf(stderr, "%s%s: the game window did not get the focus back\n", shot.file, qPrintable(suffix));
            ++failed;
        }
    }
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char* argv[])
{
    choosePlatform();
    QApplication app(argc, argv);
    setUpApplication();
    setUpAfterFirstFrame();
    const QStringList args = QApplication::arguments();
    const bool boxes = args.size() == 4 && args[3] == QLatin1String("boxes");
    if (args.size() != 3 && !boxes) {
        std::fprintf(stderr, "usage: velmora_screenshots OUTPUT-DIR SUFFIX [boxes]\n");
        return 2;
    }
    const QDir out(args[1]);
    const QString suffix = args[2];
    return boxes ? boxShots(out, suffix) : windowShots(out, suffix);
}
