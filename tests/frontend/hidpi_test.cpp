// Run at several QT_SCALE_FACTOR settings: the window keeps its layout in
// logical pixels and every picture is drawn at the full device resolution.
#include "art/art.h"
#include "art/svg_art.h"
#include "frontend/picture_widgets.h"
#include "tests/testing/scripted_game.h"
#include "tests/testing/window_test_main.h"

#include <QApplication>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTest>

using namespace velmora;
using namespace velmora::testing;

class HighDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(prerendered);
        const QByteArray wanted = qgetenv("QT_SCALE_FACTOR");
        QVERIFY2(!wanted.isEmpty(), "run with QT_SCALE_FACTOR set");
        dpr_ = wanted.toDouble();
    }

    void layoutStaysInLogicalPixels()
    {
        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        QCOMPARE(game.window->devicePixelRatioF(), dpr_);
        QCOMPARE(game.window->size(), QSize(645, 585));
        QCOMPARE(game.get("Button18")->geometry(), QRect(616, 8, 17, 17));
        QCOMPARE(game.get("kolik4")->geometry(), QRect(384, 488, 49, 21));
    }

    // The title comes from the build's pixels at every scale up to 200 %,
    // scaled down between those it holds: the first frame draws no SVG.
    void theFirstFrameDrawsNoSvg()
    {
        const int drawn = svgPicturesDrawn();
        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        game.window->grab();
        QCOMPARE(svgPicturesDrawn(), drawn);
    }

    void grabbedWindowHoldsTheArtAtFullResolution()
    {
        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        const QImage shot = game.window->grab().toImage();
        QCOMPARE(shot.size(), QSize(qRound(645 * dpr_), qRound(585 * dpr_)));

        // The title screen in the grab is the art rendered at this scale,
        // pixel for pixel, not a 100 % picture blown up.
        const QImage art = renderArt(art::title, dpr_).toImage();
        QCOMPARE(art.size(), shot.size());
        const QImage shotRgb = shot.convertToFormat(QImage::Format_RGB32);
        const QImage artRgb = art.convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                differing += shotRgb.pixel(x, y) != artRgb.pixel(x, y);
        QCOMPARE(differing, 0);

        const QImage blownUp = renderArt(art::title, 1.0)
                                   .toImage()
                                   .scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                   .convertToFormat(QImage::Format_RGB32);
        if (dpr_ > 1.0)
            QVERIFY(blownUp != shotRgb);
    }

    void gameScreenPicturesAreSharpToo()
    {
        Game game;
        game.start(30000);
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        QWidget* ship = game.get("Corvane");
        const QImage shot = ship->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(qRound(153 * dpr_), qRound(113 * dpr_)));
        const QImage art = renderArt(art::corvane, dpr_).toImage().convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        for (int y = 0; y < art.height(); ++y)
            for (int x = 0; x < art.width(); ++x)
                differing += shot.pixel(x, y) != art.pixel(x, y);
        QCOMPARE(differing, 0);
    }

    // The game draws the pictures its game screen opens with while the title
    // is up, on a thread of its own. Whether the click comes once they are
    // drawn or while they are being drawn, each is drawn once, the click
    // then draws none, and the game screen is the same as one whose pictures
    // were drawn at the click.
    void theGameScreensPicturesAreDrawnWhileTheTitleIsUp_data()
    {
        QTest::addColumn<bool>("waitForThem");
        QTest::newRow("click once they are drawn") << true;
        QTest::newRow("click while they are drawn") << false;
    }

    void theGameScreensPicturesAreDrawnWhileTheTitleIsUp()
    {
        QFETCH(bool, waitForThem);
        QPixmapCache::clear();
        GameState state;
        ScriptedRandom random;
        TForm1 later(state, random, nullptr, TForm1::GameScreen::AfterFirstFrame);
        QSignalSpy built(&later, &TForm1::gameScreenBuilt);
        const int before = svgPicturesDrawn();
        later.show();
        QVERIFY(built.wait(5000));
        int shown = 0;
        for (const Picture* picture : later.findChildren<Picture*>())
            shown += picture->isVisibleTo(&later);
        QVERIFY(shown > 0);
        if (waitForThem)
            QTRY_COMPARE(svgPicturesDrawn(), before + shown);

        random.expectNewGame(30000);
        QTest::mouseClick(later.findChild<QWidget*>(QStringLiteral("start")), Qt::LeftButton);
        const QImage screen = later.grab().toImage();
        QCOMPARE(svgPicturesDrawn(), before + shown);

        QPixmapCache::clear();
        Game now;
        now.start(30000);
        QVERIFY(QTest::qWaitForWindowExposed(now.window.get()));
        QCOMPARE(screen, now.window->grab().toImage());
    }

private:
    qreal dpr_ = 1.0;
};

VELMORA_WINDOW_TEST_MAIN(HighDpiTest)
#include "hidpi_test.moc"
