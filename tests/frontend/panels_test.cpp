// The test's own clicks go through the window system, where modal boxes block
// them (the scripted game's clicks go straight to their button).
#define QTEST_QPA_MOUSE_HANDLING

#include "frontend/accessibility.h"
#include "rules/travel.h"
#include "tests/testing/box_answerer.h"
#include "tests/testing/scripted_game.h"
#include "tests/testing/window_test_main.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace velmora;
using namespace velmora::testing;

namespace {

// The object names of the buttons each panel holds. No name is in two lists, which the toggle test
// relies on when it takes one panel out of the combined list to get the buttons that must stay
// hidden.
const QStringList kShipPanel = {"brisbut", "nomabut", "talvbut"};
const QStringList kEquipmentPanel = {"phasbut", "papbut", "torbut", "skrbut"};
const QStringList kBasePanel = {"barbut", "trhbut", "garvbut", "flotbut", "stitbut", "zbranbut", "vetsizakladna"};

// With wanted false this asks that every name be hidden, not merely that some are: the first
// widget whose visibility differs from wanted ends the search. An empty list passes either way.
bool allShown(const Game& game, const QStringList& names, bool wanted)
{
    for (const QString& name : names)
        if (shown(game.get(name.toLatin1().constData())) != wanted)
            return false;
    return true;
}

// Every display's text, to see that a refused action changed none of them.
QStringList displays(const Game& game)
{
    // The texts come from the widgets and not from game.state, so two calls can be compared as
    // lists: the fixed order of names puts the same display at the same index each time.
    QStringList texts;
    for (const char* name : {"credits", "uvert", "prijemt", "showdny", "plnsklad", "kapacitatext", "lokalita", "cena1t",
             "muzes1", "sklad1", "muzes4"})
        texts << game.text(name);
    return texts;
}

} // namespace

// Plays the shop panels, the loan button and the about window through their widgets. Each case
// builds its own Game, so no purchase or open panel carries over to the next, and then compares
// what the widgets show, and where it matters game.state, with what the clicks should have done.
// Trips are scripted with expectTrip before the click that sets off, and cases that may meet
// message boxes keep a BoxAnswerer alive, whose texts list tells which boxes came up and in what
// order.
class PanelsTest : public QObject {
    Q_OBJECT

private slots:
    void eachGroupButtonTogglesOnlyItsOwnPanel_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("panel");
        QTest::newRow("ships") << QStringLiteral("lodenakupbut") << kShipPanel;
        QTest::newRow("equipment") << QStringLiteral("vybavalodbut") << kEquipmentPanel;
        QTest::newRow("base") << QStringLiteral("vybavazakladnabut") << kBasePanel;
    }

    void eachGroupButtonTogglesOnlyItsOwnPanel()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, panel);
        Game game;
        game.start(30000);
        // A copy, not a reference, so that the comparison at the end sees any field the two clicks
        // changed.
        const GameState before = game.state;
        // All fourteen buttons less the group's own: for the ships, eleven are left that must stay
        // hidden through both clicks.
        QStringList others = kShipPanel + kEquipmentPanel + kBasePanel;
        for (const QString& name : panel)
            others.removeAll(name);
        // Group buttons redraw nothing: text typed into the credits box stays.
        game.get<QLineEdit>("credits")->setText(QStringLiteral("12"));

        game.click(group.toLatin1().constData());
        QVERIFY(allShown(game, panel, true));
        QVERIFY(allShown(game, others, false));
        game.click(group.toLatin1().constData());
        QVERIFY(allShown(game, panel, false));
        QVERIFY(allShown(game, others, false));

        QVERIFY(game.state == before);
        QCOMPARE(game.text("credits"), QStringLiteral("12"));
        QCOMPARE(game.random.draws(), std::size_t(5)); // only the new game drew
    }

    void allThreePanelsOpenAtOnceAndStayOpenAcrossTrips()
    {
        Game game;
        game.start(30000);
        BoxAnswerer boxes;
        for (const char* group : {"lodenakupbut", "vybavalodbut", "vybavazakladnabut"})
            game.click(group);
        // The destinations alternate because a click on the place the player is already at brings
        // a message box instead of a trip. The player starts at zeme2, so the first trip goes to
        // zak2. Three trips take the day display from 1 to 4.
        for (int trip = 0; trip < 3; ++trip) {
            game.random.expectTrip(TripEvent::QuietDay);
            game.click(trip % 2 == 0 ? "zak2" : "zeme2");
        }
        QCOMPARE(game.text("showdny"), QStringLiteral("4"));
        QVERIFY(allShown(game, kShipPanel + kEquipmentPanel + kBasePanel, true));
    }

    void eachPurchaseButtonBuysItsThing_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("button");
        // Not the price: the amount taken off 180000 before the purchase. The phasers' 20000, for
        // instance, makes the player start with 160000.
        QTest::addColumn<int>("credits");
        QTest::addColumn<QString>("shows"); // the picture that appears
        QTest::addColumn<QString>("capacity"); // the capacity line after it
        QTest::addColumn<QString>("income"); // the daily income after it
        // The defaults are the capacity and income of a new game, so a row that leaves them out
        // also checks that its purchase does not touch them. The guard's income is negative
        // because it costs 100 a day.
        const auto row = [](const char* tag, const char* group, const char* button, int credits, const char* shows,
                             const char* capacity = "/ 100", const char* income = "0") {
            QTest::newRow(tag) << QString::fromLatin1(group) << QString::fromLatin1(button) << credits
                               << QString::fromLatin1(shows) << QString::fromLatin1(capacity)
                               << QString::fromLatin1(income);
        };
        row("Brisel", "lodenakupbut", "brisbut", 0, "Brisel", "/ 200");
        row("Nomaro", "lodenakupbut", "nomabut", 0, "Nomaro", "/ 400");
        row("Talvessa", "lodenakupbut", "talvbut", 0, "Talvessa", "/ 800");
        row("phasers", "vybavalodbut", "phasbut", 20000, "phaser");
        row("tractor beam", "vybavalodbut", "papbut", 10000, "paprsek");
        row("torpedoes", "vybavalodbut", "torbut", 15000, "torpedo");
        row("hideout", "vybavalodbut", "skrbut", 5000, "skrys");
        row("bar", "vybavazakladnabut", "barbut", 5000, "bar", "/ 100", "500");
        row("market", "vybavazakladnabut", "trhbut", 15000, "trh", "/ 100", "200");
        row("guard", "vybavazakladnabut", "garvbut", 25000, "garvon", "/ 100", "-100");
        row("office", "vybavazakladnabut", "flotbut", 10000, "federace", "/ 100", "300");
        row("shields", "vybavazakladnabut", "stitbut", 10000, "stit");
        row("weapons", "vybavazakladnabut", "zbranbut", 5000, "zbran");
    }

    void eachPurchaseButtonBuysItsThing()
    {
        QFETCH(QString, group);
        QFETCH(QString, button);
        QFETCH(int, credits);
        QFETCH(QString, shows);
        QFETCH(QString, capacity);
        QFETCH(QString, income);
        Game game;
        game.start(30000);
        game.state.credits = 150000 + 30000 - credits; // so each price leaves a different sum
        BoxAnswerer boxes;
        // The purchase buttons are hidden until their group is opened.
        game.click(group.toLatin1().constData());
        QWidget* picture = game.get(shows.toLatin1().constData());
        // Hidden beforehand, so that its being visible later can only come from the purchase.
        QVERIFY(!shown(picture));
        game.click(button.toLatin1().constData());
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY(shown(picture));
        QCOMPARE(game.text("kapacitatext"), capacity);
        QCOMPARE(game.text("prijemt"), income);
        // The credits were set in the state without a redraw, so the display agrees with them only
        // if the purchase itself redrew it.
        QCOMPARE(game.text("credits"), QString::number(game.state.credits));
        // Only that something was paid is checked here, not how much: after the phasers the
        // credits must be below the 160000 they started from.
        QVERIFY(game.state.credits < 180000 - credits);
        QVERIFY(shown(game.get(button.toLatin1().constData()))); // the panel stays open
    }

    void aNewShipReplacesThePictureOfTheOld()
    {
        Game game;
        game.start(30000);
        // Exactly what the two ships cost together, so the 0 at the end shows that both were paid
        // for. The smaller ship is bought second: the capacity must fall from 400 to 200, not add
        // up or keep the larger value.
        game.state.credits = 90000;
        game.click("lodenakupbut");
        game.click("nomabut");
        game.click("brisbut");
        QVERIFY(shown(game.get("Brisel")));
        for (const char* other : {"Corvane", "Nomaro", "Talvessa"})
            QVERIFY2(!shown(game.get(other)), other);
        QCOMPARE(game.text("kapacitatext"), QStringLiteral("/ 200"));
        QCOMPARE(game.text("credits"), QStringLiteral("0"));
    }

    void aRefusedPurchaseShowsBothMessagesAndChangesNothing()
    {
        Game game;
        game.start(30000);
        BoxAnswerer boxes;
        game.click("vybavalodbut");
        // The first purchase goes through without a box; it is there so that the second finds the
        // phasers already fitted.
        game.click("phasbut");
        QCOMPARE(boxes.texts, QStringList());
        // One credit short of the 10 000 the message names, so the second attempt fails for both
        // reasons at once.
        game.state.credits = 9999;
        // Brings the credits display up to the new state before it is recorded. Otherwise a redraw
        // during the refused purchase would look like a change.
        game.window->refreshDisplays();
        const QStringList before = displays(game);

        game.click("phasbut");
        QCOMPARE(boxes.texts,
            (QStringList {QStringLiteral("Vaše loď je již vybavena phaserovými zbraněmi"),
                QStringLiteral("Nemáte dostatek kreditů ! (Potřebujete 10 000)")}));
        QCOMPARE(displays(game), before);
        QVERIFY(allShown(game, kEquipmentPanel, true));
    }

    void theBaseIsEnlargedOnceFullyEquipped()
    {
        Game game;
        game.start(30000);
        game.state.credits = 330000;
        BoxAnswerer boxes;
        game.click("vybavazakladnabut");
        // Refused for the missing equipment alone: 330000 would cover the 200000 the enlargement
        // takes further down.
        game.click("vetsizakladna");
        QCOMPARE(boxes.texts, QStringList {QStringLiteral("Pro rozšíření základny potřebujete kompletní vábavu.")});
        for (const char* item : {"barbut", "trhbut", "garvbut", "flotbut", "stitbut", "zbranbut"})
            game.click(item);
        // The four items with an income add up: 500 + 200 - 100 + 300 = 900. The six purchases
        // together cost 110000, which leaves 220000.
        QCOMPARE(game.text("prijemt"), QStringLiteral("900"));
        QCOMPARE(game.text("credits"), QStringLiteral("220000"));
        game.click("vetsizakladna");
        // Still only the first refusal, so the six purchases and the enlargement brought no box of
        // their own.
        QCOMPARE(boxes.texts.size(), 1);
        // The enlargement triples the daily income, 3 x 900, and takes 200000 of the 220000.
        QCOMPARE(game.text("prijemt"), QStringLiteral("2700"));
        QCOMPARE(game.text("credits"), QStringLiteral("20000"));
        QVERIFY(shown(game.get("Image2")));
        QVERIFY(!shown(game.get("Image6")));
    }

    void splatitRepaysAndStaysVisible()
    {
        Game game;
        // Checked before start, as the button appears only once a game with a loan has begun.
        QVERIFY(!shown(game.get("Button1")));
        game.start(31000);
        QVERIFY(shown(game.get("Button1")));
        BoxAnswerer boxes;
        game.random.expectTrip(TripEvent::QuietDay);
        // One day adds 1.5 percent: 31000 + 465 = 31465.
        game.click("tavren2"); // the loan grows to 31 465, more than the credits
        game.click("Button1");
        QCOMPARE(boxes.texts, QStringList {QStringLiteral("Nemáte dostatek kreditů na splacení úvěru.")});
        game.state.credits = 40000;
        game.click("Button1");
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(game.text("uvert"), QStringLiteral("0"));
        // The whole loan is taken at once, which leaves 8535.
        QCOMPARE(game.text("credits"), QString::number(40000 - 31465));
        QVERIFY(shown(game.get("Button1")));
        game.click("Button1"); // a repaid loan repays 0, silently
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(game.text("credits"), QString::number(40000 - 31465));
    }

    void aboutWindowShowsOnceHidesOnCloseAndReturnsInPlace()
    {
        Game game;
        game.start(30000);
        // The reference is used again after close(), so closing must only hide the window and
        // never delete it.
        TForm2& about = *game.about;
        QVERIFY(!about.isVisible());
        game.click("Button20");
        QVERIFY(about.isVisible());
        QCOMPARE(about.pos(), QPoint(306, 117));
        game.click("Button20");
        // Counts visible windows by object name, so a second copy opened by the second click would
        // be found even though game.about still points to the first.
        int aboutWindows = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            aboutWindows += top->objectName() == QLatin1String("Form2") && top->isVisible();
        QCOMPARE(aboutWindows, 1);

        about.move(350, 160);
        QVERIFY(about.close());
        QVERIFY(!about.isVisible());
        QVERIFY(game.window->isVisible()); // closing it ends nothing
        game.click("Button20");
        QVERIFY(about.isVisible());
        // The place the window was moved to, not 306, 117: the opening position applies only to
        // the first showing.
        QCOMPARE(about.pos(), QPoint(350, 160));

        // With it open, the main window's buttons still work.
        BoxAnswerer boxes;
        game.random.expectTrip(TripEvent::AnotherQuietDay);
        game.click("Ostvar2");
        QCOMPARE(game.text("lokalita"), QStringLiteral("Ostvar"));
    }

    void aboutWindowLooksAsItShould()
    {
        Game game;
        TForm2& about = *game.about;
        QCOMPARE(about.windowTitle(), QStringLiteral("O Programu"));
        QCOMPARE(about.size(), QSize(313, 434));
        // Equal limits mean that the player cannot resize the window.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(about.windowFlags() & Qt::Tool);
        QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(about.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(about.windowModality(), Qt::NonModal);
        QCOMPARE(about.palette().color(QPalette::Window), QColor(0, 0, 0));

        // A line is as wide as its text, which must stay within its room:
        // a longer wording would run past the window's edge or into the next
        // line.
        const struct {
            const char* name;
            QPoint position;
            QSize room;
        } parts[] = {{"Label1", {8, 8}, {294, 26}}, {"Label2", {16, 56}, {284, 16}}, {"Label3", {16, 80}, {280, 16}},
            {"Image1", {80, 128}, {137, 73}}, {"Label4", {16, 232}, {284, 16}}, {"Label5", {16, 256}, {264, 16}},
            {"Label6", {16, 288}, {279, 16}}, {"Label7", {16, 312}, {284, 16}}, {"Label8", {16, 336}, {143, 16}},
            {"Label9", {32, 384}, {256, 16}}, {"Label10", {72, 408}, {174, 16}}};
        for (const auto& part : parts) {
            auto* widget = about.findChild<QWidget*>(QLatin1String(part.name));
            QVERIFY2(widget, part.name);
            QCOMPARE(widget->pos(), part.position);
            QVERIFY2(widget->width() <= part.room.width() && widget->height() <= part.room.height(),
                qPrintable(QStringLiteral("%1 is %2 x %3")
                               .arg(QLatin1String(part.name))
                               .arg(widget->width())
                               .arg(widget->height())));
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
                // Ties the width to the text. A label cut narrower than its wording would
                // otherwise pass the room check above.
                QCOMPARE(label->width(), label->sizeHint().width());
                QCOMPARE(label->font().pixelSize(), 13);
                QVERIFY(label->text().contains(QLatin1String("example.org")) || !label->text().contains('@'));
            }
        }
        QVERIFY(about.findChild<QLabel*>(QStringLiteral("Label10"))->font().bold());
    }

    void aMessageBoxBlocksBothWindows()
    {
        Game game;
        game.start(30000);
        BoxAnswerer boxes;
        // Starts false, so the case also fails if inspect never runs or leaves early on a failed
        // comparison.
        bool blocked = false;
        // Runs while the box is still open. The click uses QTest::mouseClick and not game.click,
        // because only a click through the window system can be stopped by a modal box.
        boxes.inspect = [&](GameMessageBox* box) {
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            // A click on "?" behind the box does not get through.
            QTest::mouseClick(game.get("Button20"), Qt::LeftButton);
            blocked = !game.about->isVisible();
        };
        // The player is already at this place, so the click brings a box and no trip has to be
        // scripted.
        game.click("zeme2");
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(blocked);
        // With the box gone the same button opens the window, which shows that it was the box that
        // held the earlier click back.
        game.click("Button20");
        QVERIFY(game.about->isVisible());
    }
};

VELMORA_WINDOW_TEST_MAIN(PanelsTest)
#include "panels_test.moc"
