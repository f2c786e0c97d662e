// Where the game's windows go on screens they fit at their own places and on
// screens they do not. The table asks the rule alone; the last test runs the
// real windows on a netbook's screen at 125 % (1024 x 600, 819 x 480 in
// Qt's pixels), too small for either window's own place.
#include "frontend/platform/platform.h"
#include "tests/testing/scripted_game.h"
#include "tests/testing/window_test_main.h"

#include <QScreen>
#include <QTest>

using namespace velmora;
using namespace velmora::testing;

namespace {

// The main window as it wants to be, and a laptop's screen at 125 %.
const QRect kWanted(220, 114, 645, 585);
const QRect kLaptop(0, 0, 1093, 614);

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placeOnScreen_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QPoint>("expected");
        const QPoint own = kWanted.topLeft();

        QTest::newRow("fits") << kWanted << QList {QRect(0, 0, 1280, 1024)} << own;
        // Right and bottom edges on the area's: still the whole window.
        QTest::newRow("fits exactly") << kWanted << QList {QRect(0, 0, 865, 699)} << own;
        QTest::newRow("too low: up, no further than it must") << kWanted << QList {kLaptop} << QPoint(220, 614 - 585);
        QTest::newRow("too far right: left, no further than it must")
            << kWanted << QList {QRect(0, 0, 800, 1024)} << QPoint(800 - 645, 114);
        QTest::newRow("too low and too far right") << kWanted << QList {QRect(0, 0, 800, 600)} << QPoint(155, 15);
        QTest::newRow("left of and above the area: right and down")
            << QRect(-50, -20, 645, 585) << QList {QRect(0, 0, 1280, 1024)} << QPoint(0, 0);
        // Its top-left corner stays in sight, the rest of it off the screen.
        QTest::newRow("screen smaller than the window") << kWanted << QList {QRect(0, 0, 640, 480)} << QPoint(0, 0);
        QTest::newRow("screen lower than the window only")
            << kWanted << QList {QRect(0, 0, 1024, 480)} << QPoint(220, 0);
        // A panel along the bottom and one along the top leave less room.
        QTest::newRow("bottom panel") << kWanted << QList {QRect(0, 0, 1093, 690)} << QPoint(220, 690 - 585);
        QTest::newRow("top panel: below it")
            << QRect(220, 10, 645, 585) << QList {QRect(0, 27, 1280, 997)} << QPoint(220, 27);
        QTest::newRow("top panel, too low: up to the screen's bottom, not the panel")
            << kWanted << QList {QRect(0, 27, 1093, 587)} << QPoint(220, 27 + 587 - 585);
        // The window stays on the screen it is on; the other one does not
        // count, whatever its size or its place.
        QTest::newRow("second screen beside, the window on the primary")
            << kWanted << QList {kLaptop, QRect(1093, 0, 1920, 1080)} << QPoint(220, 614 - 585);
        QTest::newRow("primary beside a laptop screen on its left, the window on the primary")
            << QRect(1300, 114, 645, 585) << QList {QRect(1093, 0, 1920, 1080), kLaptop} << QPoint(1300, 114);
        QTest::newRow("mostly on the second screen: fitted to it")
            << QRect(1200, 300, 645, 585) << QList {QRect(0, 0, 1280, 1024), QRect(1280, 100, 1093, 614)}
            << QPoint(1280, 100 + 614 - 585);
        QTest::newRow("on no screen: onto the primary")
            << QRect(3000, 2000, 645, 585) << QList {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1280, 1024)}
            << QPoint(1280 - 645, 1024 - 585);
        QTest::newRow("no screen known: its own place") << kWanted << QList<QRect> {} << own;
    }

    void placeOnScreen()
    {
        QFETCH(QRect, wanted);
        QFETCH(QList<QRect>, areas);
        QFETCH(QPoint, expected);
        QCOMPARE(velmora::placeOnScreen(wanted, areas), expected);
    }

    // Both windows whole on a screen too small for their own places, each
    // moved no further than that takes.
    void windowsWholeOnANetbook()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(area.width() >= kWanted.width() && area.right() < kWanted.right() && area.height() < kWanted.height(),
            "run on a screen wide enough for the main window but not at its place, and lower than it");

        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        const QRect main = game.window->frameGeometry();
        // Left just as far as it must; taller than the screen, its top on the
        // screen's top.
        QCOMPARE(main.right(), area.right());
        QCOMPARE(main.top(), area.top());

        game.about->show();
        QVERIFY(QTest::qWaitForWindowExposed(game.about.get()));
        const QRect about = game.about->frameGeometry();
        // Too low at its place only: up to the screen's bottom, not aside.
        QCOMPARE(about.left(), 306);
        QCOMPARE(about.bottom(), area.bottom());
        QVERIFY(area.contains(about));
    }
};

VELMORA_WINDOW_TEST_MAIN(PlacementTest)
#include "placement_test.moc"
