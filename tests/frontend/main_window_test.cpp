/*
 * Drives the real main window through its widgets and checks layout, texts, focus order, message
 * boxes and the way a game starts, trades and ends. Tests build a window of their own, so no game
 * state passes from one to the next. Random numbers are scripted before the click that draws them,
 * because the game consumes them while the click is handled. Likewise a BoxAnswerer has to exist
 * before a click that opens a modal box, since the click does not return until the box is closed.
 * Expected positions and texts are written out as literals, so a change to the window's layout has
 * to be repeated here.
 */
#include "frontend/about_window.h"
#include "frontend/accessibility.h"
#include "frontend/application.h"
#include "frontend/main_window.h"
#include "frontend/presenter.h"
#include "rules/travel.h"
#include "tests/testing/box_answerer.h"
#include "tests/testing/scripted_game.h"
#include "tests/testing/window_test_main.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace velmora;
using namespace velmora::testing;

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data is not a test: it supplies the rows for the slot of the same name without the ending,
// which then runs once per row.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowIsFixedFramelessBlackAndPlaced()
    {
        Game game;
        TForm1& w = *game.window;
        QCOMPARE(w.objectName(), QStringLiteral("Form1"));
        QCOMPARE(w.size(), QSize(645, 585));
        // Equal minimum and maximum sizes are what keep the window from being resized; checking
        // the current size alone would not show that.
        QCOMPARE(w.minimumSize(), QSize(645, 585));
        QCOMPARE(w.maximumSize(), QSize(645, 585));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.pos(), QPoint(220, 114));
        QCOMPARE(w.windowTitle(), GameTitle);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(0, 0, 0));
    }

    void componentsAtStart_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("shownAtStart");
        QTest::addColumn<QString>("text");
        // The row's name doubles as the object name that componentsAtStart looks up, so it must
        // match a widget exactly. Positions are in the window's coordinates, whatever the widget's
        // parent. Text left out means the widget is expected to have none.
        const auto row = [](const char* name, int x, int y, int w, int h, bool shownAtStart, const char* text = "") {
            QTest::newRow(name) << QRect(x, y, w, h) << shownAtStart << QString::fromUtf8(text);
        };
        // The title picture is 649 wide in a window of 645, so its last 4 pixels fall outside the
        // right edge.
        row("start", 0, 0, 649, 585, true);
        row("Image1", 144, 0, 433, 49, true);
        row("Button19", 600, 8, 17, 17, true, "_");
        row("Button18", 616, 8, 17, 17, true, "x");
        row("Button20", 584, 8, 17, 17, true, "?");
        row("vykricnik", 16, 16, 25, 41, false);
        row("zeme2", 8, 64, 121, 25, true, "Země");
        row("tavren2", 8, 96, 121, 25, true, "Tavren");
        row("Ostvar2", 8, 128, 121, 25, true, "Ostvar");
        row("selmir2", 8, 160, 121, 25, true, "Selmir");
        row("kordun2", 8, 192, 121, 25, true, "Kordun");
        row("zak2", 8, 232, 121, 25, true, "Základna");
        row("credits", 8, 288, 121, 21, true);
        row("uvert", 8, 344, 121, 21, true);
        // Hidden because there is no loan before a game begins;
        // afterTheTitleEveryDisplayShowsTheNewGame expects it to be visible once one does.
        row("Button1", 8, 368, 81, 17, false, "Splatit");
        row("prijemt", 8, 416, 121, 21, true);
        row("showdny", 8, 488, 65, 21, true, "1");
        // The four ships share one rectangle, so no more than one should be visible at a time.
        // Image6 and Image2 share a top left corner in the same way, though their sizes differ.
        row("Corvane", 152, 88, 153, 113, true);
        row("Brisel", 152, 88, 153, 113, false);
        row("Nomaro", 152, 88, 153, 113, false);
        row("Talvessa", 152, 88, 153, 113, false);
        row("phaser", 328, 88, 49, 49, false);
        row("paprsek", 392, 88, 49, 49, false);
        row("torpedo", 328, 152, 49, 49, false);
        row("skrys", 392, 152, 49, 49, false);
        row("Image6", 504, 64, 81, 73, true);
        row("Image2", 504, 64, 97, 81, false);
        row("bar", 488, 144, 33, 33, false);
        row("garvon", 528, 144, 33, 33, false);
        row("stit", 568, 144, 33, 33, false);
        row("trh", 488, 176, 33, 33, false);
        row("federace", 528, 176, 33, 33, false);
        row("zbran", 568, 176, 33, 33, false);
        for (int i = 1; i <= 4; ++i) {
            // The rows are 48 pixels apart, so the tops are 344, 392, 440 and 488.
            const int top = 344 + 48 * (i - 1);
            // Puts the row number in place of '#': "cena#t" with i = 2 becomes "cena2t". The
            // static list keeps the finished strings alive after the lambda returns, so the
            // pointer handed to row stays valid. When the list grows, its QByteArray objects may
            // move, but the characters they point to do not.
            const auto n = [i](const char* stem) {
                static QList<QByteArray> names; // newRow keeps a pointer-free copy, names only need to live here
                names << QByteArray(stem).replace('#', QByteArray::number(i));
                return names.last().constData();
            };
            row(n("kup#"), 232, top, 73, 25, true, "Nákup");
            row(n("cena#t"), 320, top, 57, 21, true);
            row(n("kolik#"), 384, top, 49, 21, true, "0");
            row(n("muzes#"), 440, top, 49, 21, true);
            row(n("prodej#"), 496, top, 73, 25, true, "Prodej");
            row(n("sklad#"), 584, top, 49, 21, true, "0");
        }
        row("lodenakupbut", 152, 224, 113, 17, true, "Nákup lodi");
        row("vybavalodbut", 328, 224, 105, 17, true, "Nákup vybavení");
        row("vybavazakladnabut", 496, 224, 105, 17, true, "Vybavení základny");
        row("brisbut", 152, 248, 33, 33, false);
        row("nomabut", 192, 248, 33, 33, false);
        row("talvbut", 232, 248, 33, 33, false);
        row("phasbut", 296, 248, 81, 17, false, "Phasery");
        row("papbut", 384, 248, 81, 17, false, "Tažný Paprsek");
        row("torbut", 296, 272, 81, 17, false, "Torpéda");
        row("skrbut", 384, 272, 81, 17, false, "Skrýš");
        row("barbut", 472, 248, 81, 17, false, "Bar");
        row("trhbut", 552, 248, 81, 17, false, "Tržiště");
        row("garvbut", 472, 264, 81, 17, false, "Garv. Stráž");
        row("flotbut", 552, 264, 81, 17, false, "Kanc. Federace");
        row("stitbut", 472, 280, 81, 17, false, "Štíty");
        row("zbranbut", 552, 280, 81, 17, false, "Zbraně");
        row("vetsizakladna", 472, 296, 161, 17, false, "Zvětšit základnu");
    }

    void componentsAtStart()
    {
        QFETCH(QRect, geometry);
        QFETCH(bool, shownAtStart);
        QFETCH(QString, text);
        Game game;
        const QByteArray name = QTest::currentDataTag();
        QWidget* widget = game.get(name.constData());
        // Mapping to the window gives the same answer however deep the widget is nested, whereas
        // pos() would be relative to its parent.
        QCOMPARE(widget->mapTo(game.window.get(), QPoint(0, 0)), geometry.topLeft());
        QCOMPARE(widget->size(), geometry.size());
        // Whether the widget is covered does not matter here: controls beneath the title are
        // listed as shown, although the title picture lies over them.
        QCOMPARE(shown(widget), shownAtStart);
        QCOMPARE(game.text(name.constData()), text);
    }

    // Labels keep their place and are exactly as wide as their text.
    void labelsAtStart_data()
    {
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("colour");
        const QColor white(255, 255, 255), red(255, 0, 0), olive(128, 128, 0);
        // There is no width column because the width depends on the font in use. labelsAtStart
        // compares it with the label's own size hint instead.
        const auto row = [](const char* name, int x, int y, const char* text, int px, bool bold, QColor colour) {
            QTest::newRow(name) << QPoint(x, y) << QString::fromUtf8(text) << px << bold << colour;
        };
        row("Label14", 600, 568, "V 1.0", 13, false, white);
        row("Label1", 8, 272, "Kredity", 11, false, white);
        row("Label2", 8, 328, "Úvěr", 11, false, white);
        row("Label13", 8, 400, "Denní příjem", 11, false, white);
        row("Label5", 8, 464, "Počet dní :", 11, false, white);
        row("lokalita", 96, 536, "Země", 23, true, olive);
        row("Label9", 152, 64, "Kapacita :", 11, true, white);
        row("plnsklad", 216, 64, "0", 11, false, white);
        row("kapacitatext", 240, 64, "/ 100", 11, false, white);
        row("Label4", 320, 320, "Cena", 11, false, white);
        row("Label3", 384, 320, "Počet", 11, false, white);
        row("Label12", 432, 320, "Můžeš koupit", 11, false, white);
        row("Label11", 568, 320, "Kusů ve skladu", 11, false, white);
        row("Label6", 152, 344, "Potraviny", 11, false, white);
        row("Label7", 152, 392, "Syntheol", 11, false, white);
        row("Label8", 152, 440, "Dilithium", 11, false, white);
        row("Label10", 152, 488, "Zbraně", 11, false, red);
    }

    void labelsAtStart()
    {
        QFETCH(QPoint, position);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QFETCH(QColor, colour);
        Game game;
        auto* label = game.get<QLabel>(QTest::currentDataTag());
        QCOMPARE(label->mapTo(game.window.get(), QPoint(0, 0)), position);
        QCOMPARE(label->text(), text);
        // Plain text keeps a label from interpreting its content as markup, which Qt's automatic
        // format would do for text that looks like rich text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->width(), label->sizeHint().width());
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->palette().color(QPalette::WindowText), colour);
        QVERIFY(shown(label));
    }

    void weaponsRowIsMarkedRed()
    {
        Game game;
        QCOMPARE(game.get("kup4")->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
        QCOMPARE(game.get("cena4t")->palette().color(QPalette::Text), QColor(255, 0, 0));
        // The colour belongs to the buy button and the price of the fourth row alone. These two
        // checks would catch red spreading to another row or to the sell button of the same row.
        QVERIFY(game.get("kup1")->palette().color(QPalette::ButtonText) != QColor(255, 0, 0));
        QVERIFY(game.get("prodej4")->palette().color(QPalette::ButtonText) != QColor(255, 0, 0));
    }

    void displaysAreReadOnlyButCreditsAndQuantities()
    {
        Game game;
        for (const char* name : {"uvert", "prijemt", "showdny", "cena1t", "muzes2", "sklad3"})
            QVERIFY2(game.get<QLineEdit>(name)->isReadOnly(), name);
        // The player can type into the credits box, but the text has no effect on the game:
        // refusedPurchaseShowsEveryMessageBeforeTheRedraw shows the next redraw replacing it.
        QVERIFY(!game.get<QLineEdit>("credits")->isReadOnly());
        QVERIFY(!game.get<QLineEdit>("kolik4")->isReadOnly());
        QVERIFY(game.get<QLineEdit>("credits")->hasFrame());
        QVERIFY(!game.get<QLineEdit>("showdny")->hasFrame());
    }

    void titleScreenTakesAllInputUntilClicked()
    {
        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        QVERIFY(game.window->titleScreenUp());
        // Keys reach no control beneath the title.
        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backtab})
            QTest::keyClick(game.window.get(), key);
        // Day 0 means no game has begun; a started game is on day 1. None of the keys above may
        // therefore have set off the title screen.
        QCOMPARE(game.state.day, 0);
        // Where the focus lies before a click depends on the window system, so three outcomes are
        // accepted: nowhere, on the title, or on the window itself. A control beneath the title is
        // not among them.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus == nullptr || focus == game.get("start") || focus == game.window.get());
        // A click where the close button lies lands on the title screen.
        QCOMPARE(game.window->childAt(620, 12), game.get("start"));
        // Being covered stops the mouse but not the keyboard. The controls are also disabled,
        // which takes them out of reach of Tab.
        for (const char* name : {"zeme2", "Button18", "kolik1", "credits", "lodenakupbut"})
            QVERIFY2(!game.get(name)->isEnabled(), name);
        QCOMPARE(game.random.draws(), std::size_t(0));

        game.start(31234);
        QVERIFY(!game.window->titleScreenUp());
        QVERIFY(game.get("zeme2")->isEnabled());
        QCOMPARE(game.state.credits, 31234);
        // Credits, then the four prices, each with its own bound.
        QCOMPARE(game.random.draws(), std::size_t(5));
        QVERIFY(!game.random.drewUnexpectedly());
    }

    // The real program makes the controls beneath the title just after its
    // first frame; the window must come out the same as one made at once.
    void aGameScreenMadeAfterTheFirstFrameIsTheSame()
    {
        // Writes one line per named widget with its geometry, visibility, enabled state and focus
        // policy, so two windows can be compared as string lists. The childAt lookup at the
        // widget's centre records whether it lies on top there, which brings out differences in
        // stacking order. The lines are sorted because findChildren follows the order of creation,
        // which may differ between the two ways of building.
        const auto describe = [](QWidget* window) {
            QStringList lines;
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (w->objectName().isEmpty() || w->window() != window) // not the About window's
                    continue;
                const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
                lines << QStringLiteral("%1 %2,%3 %4x%5 visible=%6 enabled=%7 focus=%8 stacked=%9")
                             .arg(w->objectName())
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height())
                             .arg(w->isVisibleTo(window))
                             .arg(w->isEnabled())
                             .arg(w->focusPolicy())
                             .arg(window->childAt(r.center()) == w ? QStringLiteral("top") : QString());
            }
            lines.sort();
            return lines;
        };
        Game now;
        QVERIFY(QTest::qWaitForWindowExposed(now.window.get()));

        GameState state;
        ScriptedRandom random;
        TForm1 later(state, random, nullptr, TForm1::GameScreen::AfterFirstFrame);
        // The spy has to be connected before show(), or a signal sent early would be missed. Its
        // wait() below counts only signals that arrive during the wait, so the test also relies on
        // show() returning before the game screen is built.
        QSignalSpy built(&later, &TForm1::gameScreenBuilt);
        QVERIFY(!later.findChild<QWidget*>(QStringLiteral("zeme2")));
        later.refreshDisplays(); // nothing to redraw yet, and nothing to trip over
        later.show();
        QVERIFY(built.wait(5000));
        QCOMPARE(describe(&later), describe(now.window.get()));

        // Tab order, from the first control, once the game has started.
        random.expectNewGame(30000);
        QTest::mouseClick(later.findChild<QWidget*>(QStringLiteral("start")), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("zeme2"));
        QCOMPARE(later.findChild<QWidget*>(QStringLiteral("zeme2"))->nextInFocusChain()->objectName(),
            QStringLiteral("tavren2"));
    }

    // The window is clicked without having been shown, so no first frame has asked for the game
    // screen. The click has to build the screen itself, before it returns: the count is checked
    // with no wait in between. The later show() then brings the delayed request, which must find
    // the work done and send no second signal.
    void aClickBeforeTheGameScreenIsMadeStillStarts()
    {
        GameState state;
        ScriptedRandom random;
        TForm1 later(state, random, nullptr, TForm1::GameScreen::AfterFirstFrame);
        QSignalSpy built(&later, &TForm1::gameScreenBuilt);
        random.expectNewGame(30000);
        QTest::mouseClick(later.findChild<QWidget*>(QStringLiteral("start")), Qt::LeftButton);
        QCOMPARE(built.count(), 1);
        QCOMPARE(state.credits, 30000);
        QVERIFY(later.findChild<QWidget*>(QStringLiteral("zeme2"))->isEnabled());
        later.show();
        QTest::qWait(50); // and the first frame's own request to build does nothing more
        QCOMPARE(built.count(), 1);
    }

    // The title looks the same pressed; repainting the whole window for the
    // press would only delay the game screen that the release brings.
    void pressingTheTitleRepaintsNothing()
    {
        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        QWidget* title = game.get("start");
        // Adds one for each paint event and returns false, so the title still receives its events
        // and behaves as usual. Being declared after game, the counter is destroyed first, and Qt
        // drops the filter along with it.
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter;
        title->installEventFilter(&counter);
        QTest::mousePress(title, Qt::LeftButton);
        // Checked between press and release, because the release starts the game and may well
        // repaint.
        QCOMPARE(counter.paints, 0);
        game.random.expectNewGame(30000);
        QTest::mouseRelease(title, Qt::LeftButton);
        QVERIFY(!game.window->titleScreenUp());
    }

    void titleScreenStartsFromTheKeyboardToo()
    {
        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        game.random.expectNewGame(30000);
        game.get("start")->setFocus();
        QTest::keyClick(game.get("start"), Qt::Key_Return);
        QVERIFY(!game.window->titleScreenUp());
        // The title disappears with the focus it held, so starting the game must pass the focus to
        // the first control. Otherwise a keyboard player would have nowhere to continue from.
        QCOMPARE(QApplication::focusWidget(), game.get("zeme2"));
    }

    void afterTheTitleEveryDisplayShowsTheNewGame()
    {
        Game game;
        // The prices are chosen so that the affordable amounts do not come out even. 36364 / 121
        // is a little over 300 and 36364 / 3340 is about 10.9, and the displays must show 300 and
        // 10, rounded down. The loan equals the starting credits.
        game.random.expectNewGame(36364, {121, 282, 951, 3340});
        game.click("start");
        QCOMPARE(game.text("credits"), QStringLiteral("36364"));
        QCOMPARE(game.text("uvert"), QStringLiteral("36364"));
        QCOMPARE(game.text("prijemt"), QStringLiteral("0"));
        QCOMPARE(game.text("showdny"), QStringLiteral("1"));
        QCOMPARE(game.text("lokalita"), QStringLiteral("Země"));
        QCOMPARE(game.text("plnsklad"), QStringLiteral("0"));
        QCOMPARE(game.text("kapacitatext"), QStringLiteral("/ 100"));
        QCOMPARE(game.text("cena1t"), QStringLiteral("121"));
        QCOMPARE(game.text("cena4t"), QStringLiteral("3340"));
        QCOMPARE(game.text("muzes1"), QStringLiteral("300"));
        QCOMPARE(game.text("muzes4"), QStringLiteral("10"));
        QCOMPARE(game.text("kolik2"), QStringLiteral("0"));
        QVERIFY(shown(game.get("Button1")));
        QVERIFY(shown(game.get("Corvane")) && shown(game.get("Image6")));
        for (const char* hidden : {"Brisel", "phaser", "bar", "Image2", "vykricnik"})
            QVERIFY2(!shown(game.get(hidden)), hidden);
    }

    void aTradeAndATripThroughTheRealButtons()
    {
        Game game;
        game.start(30000);
        BoxAnswerer boxes;

        game.get<QLineEdit>("kolik1")->setText(QStringLiteral("40"));
        game.click("kup1");
        QCOMPARE(boxes.texts, QStringList());
        // 40 pieces at 50 cost 2000, leaving 28000. The affordable amount becomes 28000 / 50 =
        // 560, which takes no account of the 60 places left in the hold.
        QCOMPARE(game.text("credits"), QStringLiteral("28000"));
        QCOMPARE(game.text("sklad1"), QStringLiteral("40"));
        QCOMPARE(game.text("plnsklad"), QStringLiteral("40"));
        QCOMPARE(game.text("muzes1"), QStringLiteral("560"));
        QCOMPARE(game.text("kolik1"), QStringLiteral("40")); // the program never writes a quantity box

        // Pirates (event 0) halve the cargo; new prices follow.
        game.random.expectTrip(TripEvent::SmallPirateShip, {100, 500, 1000, 2000});
        game.click("tavren2");
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts[0].startsWith(QStringLiteral("Vaše loď byla přepadena menší pirátskou lodí.")));
        QCOMPARE(game.text("lokalita"), QStringLiteral("Tavren"));
        QCOMPARE(game.text("showdny"), QStringLiteral("2"));
        // Half of the 40 pieces are gone, and the day has added 450 to the loan of 30000, which is
        // 1.5 %.
        QCOMPARE(game.text("sklad1"), QStringLiteral("20"));
        QCOMPARE(game.text("uvert"), QStringLiteral("30450"));
        QCOMPARE(game.text("cena1t"), QStringLiteral("100"));

        game.get<QLineEdit>("kolik1")->setText(QStringLiteral("20"));
        game.click("prodej1");
        // 20 pieces at the new price of 100 bring in 2000. Reaching exactly 30000 also shows that
        // the raid took cargo but left the 28000 credits alone.
        QCOMPARE(game.text("credits"), QStringLiteral("30000"));
        QCOMPARE(game.text("sklad1"), QStringLiteral("0"));

        // Going where we are is refused without a day passing.
        game.click("tavren2");
        QCOMPARE(boxes.texts.last(), QStringLiteral("Právě jste na Tavrenu !"));
        QCOMPARE(game.text("showdny"), QStringLiteral("2"));
        QVERIFY(game.random.exhausted());
        QVERIFY(!game.random.drewUnexpectedly());
        QVERIFY(!boxes.stuck);
    }

    // Buying 1000 pieces breaks several rules at once: they cost 50000 against 30000 in hand, and
    // the hold takes 100. The purchase does not stop at the first objection, so three boxes appear
    // in a fixed order. The inspect callback runs while each box is open and records what the
    // credits box shows at that moment.
    void refusedPurchaseShowsEveryMessageBeforeTheRedraw()
    {
        Game game;
        game.start(30000);
        BoxAnswerer boxes;
        QStringList creditsWhileShown;
        boxes.inspect = [&](GameMessageBox*) { creditsWhileShown << game.text("credits"); };
        game.get<QLineEdit>("credits")->setText(QStringLiteral("typed by the player"));
        game.get<QLineEdit>("kolik1")->setText(QStringLiteral("1000"));
        game.click("kup1");
        QCOMPARE(boxes.texts,
            (QStringList {QStringLiteral("Nemáte dostatek kreditů."), QStringLiteral("Nemáte tak velký sklad."),
                QStringLiteral("Nedostatek místa ve skladu.")}));
        QCOMPARE(boxes.kinds.count(GameMessageBox::Kind::Message), 3);
        // The displays change only after the last box, and the typed credits go.
        QCOMPARE(creditsWhileShown, QStringList(3, QStringLiteral("typed by the player")));
        QCOMPARE(game.text("credits"), QStringLiteral("30000"));
    }

    void everyWayOfClosingABoxWorks_data()
    {
        // The way is carried as an int and cast back to the enum in the test below.
        QTest::addColumn<int>("way");
        QTest::newRow("Enter") << int(BoxAnswerer::Way::Enter);
        QTest::newRow("Esc") << int(BoxAnswerer::Way::Escape);
        QTest::newRow("Space on OK") << int(BoxAnswerer::Way::Space);
        QTest::newRow("click on OK") << int(BoxAnswerer::Way::ClickOk);
        QTest::newRow("close button") << int(BoxAnswerer::Way::CloseButton);
    }

    void everyWayOfClosingABoxWorks()
    {
        QFETCH(int, way);
        Game game;
        game.start(30000);
        BoxAnswerer boxes(static_cast<BoxAnswerer::Way>(way));
        game.click("zeme2");
        // The second click shows that the first box is really gone and that the window takes input
        // again. A new game starts on Země, so both clicks are refused with the same message.
        game.click("zeme2");
        QCOMPARE(boxes.texts, QStringList(2, QStringLiteral("Právě jste na Zemi !")));
        QVERIFY(!boxes.stuck);
    }

    void aBoxIsAsWideAsItsTextUpToHalfTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        for (const char* text : {"Právě jste na Zemi !", "Právě jste na Kordun !", "Právě jste na své základně !",
                 "Nemáte dostatek kreditů na splacení úvěru."})
            QTest::newRow(text) << QString::fromUtf8(text) << true;
        QTest::newRow("the smuggling fine")
            << QStringLiteral("Federační hlídková loď u vás provedla senzorový průzkum a našla ilegální zboží ! Dostal "
                              "jste pokutu 50 000 kreditů (zboží samozřejmě bylo zabaveno) a pokud vás tento zločin "
                              "spácháte znovu budete souzen dle zákonů Federace.")
            << false;
    }

    void aBoxIsAsWideAsItsTextUpToHalfTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        Game game;
        BoxAnswerer boxes;
        QSize box;
        QRect screen;
        int labelHeight = 0;
        int lineHeight = 0;
        bool wraps = false;
        // The measurements are copied out while the box is open, since it is no longer there to
        // ask once it has been answered. If the label were not found, lineHeight would stay 0 and
        // the check after the call would fail.
        boxes.inspect = [&](GameMessageBox* shown) {
            box = shown->size();
            screen = shown->screen()->availableGeometry();
            if (const auto* label = shown->findChild<QLabel*>(QStringLiteral("text"))) {
                labelHeight = label->height();
                lineHeight = label->fontMetrics().lineSpacing();
                wraps = label->wordWrap();
            }
        };
        showMessageBox(text, game.window.get());
        QVERIFY(lineHeight > 0);
        QVERIFY(box.width() <= screen.width() / 2);
        if (oneLine) {
            QVERIFY(!wraps);
            // A height below two line spacings means a single line while leaving room for the
            // label's margins.
            QVERIFY2(labelHeight < 2 * lineHeight, qPrintable(QString::number(labelHeight)));
            // Never narrower than its caption, which a title bar shows in bold.
            QFont bold = QApplication::font("QMdiSubWindowTitleBar");
            bold.setBold(true);
            QVERIFY(box.width() > QFontMetrics(bold).horizontalAdvance(GameTitle));
        } else {
            // Too long for one line: it takes the whole width it may.
            QVERIFY(wraps);
            // The division drops the remainder, so a screen 1367 wide allows a box of 683.
            QCOMPARE(box.width(), screen.width() / 2);
        }
    }

    void messageBoxLooksAsItShould()
    {
        Game game;
        game.start(30000);
        BoxAnswerer boxes;
        // A failed comparison inside the callback leaves only the callback, and with no box it
        // would not run at all. The flag proves that the checks were reached.
        bool checked = false;
        boxes.inspect = [&](GameMessageBox* box) {
            checked = true;
            QCOMPARE(box->windowTitle(), GameTitle);
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            QCOMPARE(box->kind(), GameMessageBox::Kind::Message);
            QVERIFY(!box->findChild<QLabel*>(QStringLiteral("icon")));
            const QRect screen = box->screen()->availableGeometry();
            QVERIFY(box->width() <= screen.width() / 2);
            // Only the horizontal centre is compared, with 2 pixels of tolerance because halving
            // odd widths loses a fraction.
            QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 2);
            // The game beneath takes no input while the box is open.
            QVERIFY(QApplication::activeModalWidget() == box);
        };
        game.random.expectTrip(TripEvent::ShipInDistress); // the ship in distress: the longest message
        game.click("kordun2");
        QVERIFY(checked);
        QVERIFY(!boxes.stuck);
    }

    void anUnreadableQuantityShowsThePlayersTextAsPlainText_data()
    {
        // The rows are texts that do not read as a whole number. "12 " is among them because the
        // trailing blank alone is enough to have it refused, and the blank must survive into the
        // message. The empty text gives a message that begins with two quotes side by side.
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("empty") << QString();
        QTest::newRow("bold markup") << QStringLiteral("<b>x</b>");
        QTest::newRow("image markup") << QStringLiteral("<img src=\"/etc/passwd\">");
        QTest::newRow("trailing blank") << QStringLiteral("12 ");
    }

    void anUnreadableQuantityShowsThePlayersTextAsPlainText()
    {
        QFETCH(QString, typed);
        Game game;
        game.start(30000);
        const GameState before = game.state;
        BoxAnswerer boxes;
        bool plain = false;
        boxes.inspect = [&](GameMessageBox* box) {
            QCOMPARE(box->kind(), GameMessageBox::Kind::Error);
            const auto* icon = box->findChild<QLabel*>(QStringLiteral("icon"));
            QVERIFY(icon && !icon->pixmap().isNull());
            QCOMPARE(box->windowTitle(), GameTitle);
            const BoxText shown = boxText(box);
            // boxText returns what the box displays, while box->text() is the message it was
            // given. Comparing the two shows that no tag was swallowed or turned into formatting.
            plain = shown.plain && shown.text == box->text();
        };
        game.get<QLineEdit>("kolik3")->setText(typed);
        game.click("prodej3");
        QCOMPARE(
            boxes.texts, QStringList {QLatin1Char('\'') + typed + QStringLiteral("' is not a valid integer value.")});
        QCOMPARE(boxes.kinds, QList<GameMessageBox::Kind> {GameMessageBox::Kind::Error});
        QVERIFY(plain);
        QCOMPARE(game.text("kolik3"), typed);
        // The sale is abandoned before it changes anything: the whole state is compared, not just
        // the stock of the third commodity.
        QVERIFY(game.state == before);
    }

    void aHugeQuantityTextStaysWholeButBounded()
    {
        Game game;
        game.start(30000);
        BoxAnswerer boxes;
        QSize seen;
        boxes.inspect = [&](GameMessageBox* box) { seen = box->size(); };
        const QString huge(100000, QLatin1Char('9'));
        auto* box = game.get<QLineEdit>("kolik1");
        // A QLineEdit holds 32767 characters unless told otherwise and would cut the text short,
        // so the limit is raised before the text is set.
        box->setMaxLength(1 << 24);
        box->setText(huge);
        game.click("kup1");
        QCOMPARE(boxes.texts.size(), 1);
        // The message adds 32 characters: the opening quote, the closing quote and the 30
        // characters of " is not a valid integer value." after it. The total of 100032 shows that
        // nothing was shortened.
        QCOMPARE(boxes.texts[0].size(), huge.size() + 32);
        const QRect screen = game.window->screen()->availableGeometry();
        QVERIFY(seen.width() <= screen.width() / 2 + 1);
        QVERIFY(seen.height() <= screen.height());
    }

    void anEndingShowsItsMessageAndClosesWithoutRedraw()
    {
        Game game;
        game.start(30000);
        // The state is changed directly, behind the window's back, to bring two endings together:
        // debt at departure, and weapons found on a player with a record and no hideout. Only the
        // bankruptcy message is expected, so the first ending must suppress the second.
        game.state.credits = -1; // bankrupt at the next departure
        game.state.hasHideout = false;
        game.state.smugglingRecord = true;
        game.state.stock[Commodity::Weapons] = 5; // and convicted on the way
        BoxAnswerer boxes;
        game.random.expectTrip(TripEvent::CustomsSearch);
        game.click("selmir2");
        QCOMPARE(boxes.texts, QStringList {QStringLiteral("Totálně jste zkrachoval ! Konec hry.")});
        QVERIFY(!game.window->isVisible());
        // The display still holds the text from before the trip, which shows that the ended game
        // was not drawn again.
        QCOMPARE(game.text("showdny"), QStringLiteral("1")); // no redraw
    }

    void closingTheMainWindowTakesTheAboutWindowWithIt()
    {
        Game game;
        game.start(30000);
        game.click("Button20");
        QVERIFY(game.about->isVisible());
        // A tool window that the window system keeps with the game window.
        QVERIFY(game.about->isWindow());
        QCOMPARE(game.about->windowType(), Qt::Tool);
        // The transient parent is the link by which the window system keeps the tool window with
        // the game window, for instance above it.
        QCOMPARE(game.about->windowHandle()->transientParent(), game.window->windowHandle());
        QCOMPARE(game.about->windowHandle()->title(), QStringLiteral("O Programu"));
        game.click("Button18");
        QVERIFY(!game.window->isVisible());
        QVERIFY(!game.about->isVisible());
    }

    void minimiseButtonMinimises()
    {
        Game game;
        game.start(30000);
        game.click("Button19");
        QVERIFY(game.window->isMinimized());
        QCOMPARE(game.state.day, 1);
    }

    void tabVisitsTheVisibleControlsInOrder()
    {
        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        game.start(30000);
        // The equipment and ship buttons start hidden and Tab would pass over them, so all three
        // panels are opened before the order is checked.
        for (const char* group : {"lodenakupbut", "vybavalodbut", "vybavazakladnabut"})
            game.click(group);

        // The game's own order, written out here so that a slip in the
        // window's list (a control left out, two swapped) shows.
        const QStringList expected = {"zeme2", "tavren2", "Ostvar2", "selmir2", "kordun2", "zak2", "credits", "uvert",
            "kup1", "kup2", "kup3", "cena1t", "cena2t", "cena3t", "prodej1", "prodej2", "prodej3", "cena4t", "prodej4",
            "kup4", "sklad1", "sklad2", "sklad3", "sklad4", "lodenakupbut", "vybavalodbut", "vybavazakladnabut",
            "kolik1", "kolik2", "kolik3", "kolik4", "Button18", "Button19", "Button20", "brisbut", "nomabut", "talvbut",
            "torbut", "papbut", "phasbut", "skrbut", "barbut", "trhbut", "garvbut", "flotbut", "stitbut", "zbranbut",
            "showdny", "prijemt", "muzes1", "muzes2", "muzes3", "muzes4", "vetsizakladna", "Button1"};
        // A hidden control would only appear as a mismatch somewhere in the long lists below.
        // Checking visibility first names the culprit.
        for (const QString& name : expected)
            QVERIFY2(shown(game.get(name.toLatin1().constData())), qPrintable(name));

        game.get("zeme2")->setFocus();
        QStringList visited {QApplication::focusWidget()->objectName()};
        // The list has 55 names and the starting control is already recorded, so 54 presses reach
        // the last one. The loop makes one more, giving 56 entries whose last shows where Tab goes
        // after the end.
        for (int i = 1; i < expected.size() + 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited.mid(0, expected.size()), expected);
        QCOMPARE(visited.last(), QStringLiteral("zeme2")); // and round again
        QVERIFY(!visited.contains(QStringLiteral("start")));
    }

    void tabSkipsHiddenPanels()
    {
        Game game;
        QVERIFY(QTest::qWaitForWindowExposed(game.window.get()));
        game.start(30000);
        game.get("Button20")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // With the panels closed, the 13 controls from brisbut to zbranbut are hidden. Tab has to
        // go from Button20 straight to showdny, the next visible control in the order.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("showdny"));
    }

    void everyControlHasASpokenName()
    {
        Game game;
        const QList<QWidget*> all = game.window->findChildren<QWidget*>();
        for (QWidget* widget : all) {
            // Unnamed widgets, the gameScreen container and Qt's internal children, whose names
            // begin with qt_, are not controls a player would meet, so they need no spoken name. A
            // new named widget is covered without being listed here.
            if (widget->objectName().isEmpty() || widget->objectName() == QLatin1String("gameScreen")
                || widget->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(accessible, qPrintable(widget->objectName()));
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(game.get("Corvane"))->role(), QAccessible::Graphic);
        QCOMPARE(QAccessible::queryAccessibleInterface(game.get("credits"))->text(QAccessible::Name),
            QStringLiteral("Kredity"));
    }
};

// The .moc include below is needed because the class with Q_OBJECT is defined in a .cpp file. Its
// name has to follow the name of this file.
VELMORA_WINDOW_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
