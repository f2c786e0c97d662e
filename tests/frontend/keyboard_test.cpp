// A whole game with the keyboard alone, and what screen readers are told.
#include "frontend/accessibility.h"
#include "rules/travel.h"
#include "tests/testing/box_answerer.h"
#include "tests/testing/scripted_game.h"
#include "tests/testing/window_test_main.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Every key goes to whatever has the focus, as a real keyboard's would.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    // With no focus widget there is nothing to send the key to. A failed check here returns from
    // this helper alone, so the calling test runs on with the failure recorded.
    QVERIFY(target);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Tabs forward until the named control has the focus. The window system may
// take a moment to hand the focus back after a message box.
bool tabTo(const char* name)
{
    if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000))
        return false;
    // The name is compared before Tab is pressed, so a control that already has the focus costs no
    // key. The bound ends the search for a control that Tab cannot reach, such as a button in a
    // closed panel. The main window's tab test lists 55 stops with its panels open, so 80 presses
    // cover a full round from wherever the focus starts.
    for (int presses = 0; presses < 80; ++presses) {
        if (!QApplication::focusWidget())
            return false;
        if (QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QLatin1String(name))
            return true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return false;
}

void typeQuantity(const char* box, const char* text)
{
    QVERIFY2(tabTo(box), box);
    // Selecting everything first makes the typed digits replace the old text. Without it "100"
    // would be joined to the "0" the box starts with.
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QLatin1String(text));
}

// The key that presses a focused button in the game at hand: Space, Return
// or the keypad's Enter.
int buttonKey = Qt::Key_Space;

void pressButton(const char* name)
{
    QVERIFY2(tabTo(name), name);
    press(buttonKey);
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void aWholeGameFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void aWholeGameFromTheKeyboard()
    {
        QFETCH(int, key);
        // pressButton reads this shared variable, so it has to be set before the first button is
        // pressed. Each row overwrites the value left by the row before.
        buttonKey = key;
        Game game;
        game.window->activateWindow();
        // Qt reports a focus widget only while one of the program's windows is active, and press
        // and tabTo both depend on it.
        QVERIFY(QTest::qWaitForWindowActive(game.window.get()));
        BoxAnswerer boxes(BoxAnswerer::Way::Enter);

        // The new game draws its numbers while the key press is being handled, so the script must
        // be in place beforehand.
        game.random.expectNewGame(30000);
        press(Qt::Key_Return); // the title screen
        QVERIFY(!game.window->titleScreenUp());

        typeQuantity("kolik1", "100");
        if (key != Qt::Key_Space) {
            // Enter in a quantity box buys nothing: only the buttons act.
            press(key);
            QCOMPARE(game.text("sklad1"), QStringLiteral("0"));
            QCOMPARE(game.text("kolik1"), QStringLiteral("100"));
            QVERIFY(boxes.texts.isEmpty());
        }
        // At the scripted price of 50, 100 pieces cost 5000: 30000 falls to 25000. They also fill
        // the starting hold of 100.
        pressButton("kup1");
        QCOMPARE(game.text("sklad1"), QStringLiteral("100"));
        QCOMPARE(game.text("credits"), QStringLiteral("25000"));

        // This opens the panel that holds garvbut. The button is hidden until then, and Tab passes
        // over hidden controls.
        pressButton("vybavazakladnabut");
        pressButton("garvbut");
        QCOMPARE(game.text("prijemt"), QStringLiteral("-100"));

        game.random.expectTrip(TripEvent::BrawlAtBase); // a brawl, which the guards turn into a fine
        pressButton("tavren2");
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(game.text("credits"), QStringLiteral("24900"));

        typeQuantity("kolik1", "100");
        pressButton("prodej1");
        // The sale brings 100 x 50 = 5000, taking 24900 to 29900, so the trip left both cargo and
        // price as they were.
        QCOMPARE(game.text("credits"), QStringLiteral("29900"));

        pressButton("Button20");
        QVERIFY(game.about->isVisible());

        // The loan starts equal to the credits, 30000, and one trip raises it to 30450. The 29900
        // in hand cannot cover that, so the repayment is refused with a message.
        pressButton("Button1"); // the loan has grown beyond the credits
        QCOMPARE(boxes.texts.last(), QStringLiteral("Nemáte dostatek kreditů na splacení úvěru."));

        game.random.expectTrip(TripEvent::AttackOnBase); // attacks on a base without shields
        pressButton("Ostvar2");
        game.random.expectTrip(TripEvent::AttackOnBase);
        pressButton("selmir2");
        // The two trips together cost 40200, which takes 29900 to -10300. Credits below zero do
        // not end the game on arrival; the next departure does.
        QCOMPARE(game.text("credits"), QStringLiteral("-10300"));

        game.random.expectTrip(TripEvent::QuietDay);
        pressButton("kordun2");
        QCOMPARE(boxes.texts.last(), QStringLiteral("Totálně jste zkrachoval ! Konec hry."));
        QVERIFY(!game.window->isVisible());
        QVERIFY(game.random.exhausted());
        QVERIFY(!boxes.stuck);
    }

    void everyComponentTellsAScreenReaderWhatItIs()
    {
        Game game;
        game.start(34567);
        // The spoken names are UTF-8 literals, hence fromUtf8 in the comparison below. Displays
        // count as EditableText even where they are read-only. A label such as lokalita is
        // expected to speak its present text, so its entry holds only while the game is at the
        // starting place.
        struct Expectation {
            const char* name;
            QAccessible::Role role;
            const char* spokenName;
        };
        const Expectation expectations[] = {
            {"start", QAccessible::Button, "Velmora - Zorbex Radare: klikněte pro začátek hry"},
            {"zeme2", QAccessible::Button, "Země"},
            {"kup4", QAccessible::Button, "Nákup"},
            {"Button18", QAccessible::Button, "Zavřít hru"},
            {"credits", QAccessible::EditableText, "Kredity"},
            {"uvert", QAccessible::EditableText, "Úvěr"},
            {"prijemt", QAccessible::EditableText, "Denní příjem"},
            {"showdny", QAccessible::EditableText, "Počet dní"},
            {"cena1t", QAccessible::EditableText, "Cena: Potraviny"},
            {"kolik2", QAccessible::EditableText, "Počet: Syntheol"},
            {"muzes3", QAccessible::EditableText, "Můžeš koupit: Dilithium"},
            {"sklad4", QAccessible::EditableText, "Kusů ve skladu: Zbraně"},
            {"Label12", QAccessible::StaticText, "Můžeš koupit"},
            {"lokalita", QAccessible::StaticText, "Země"},
            {"Corvane", QAccessible::Graphic, "Loď Corvane"},
            {"Talvessa", QAccessible::Graphic, "Loď Talvessa"},
            {"brisbut", QAccessible::Button, "Loď Brisel"},
            {"Image6", QAccessible::Graphic, "Základna"},
        };
        for (const Expectation& e : expectations) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(game.get(e.name));
            QVERIFY2(accessible, e.name);
            QCOMPARE(accessible->role(), e.role);
            QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8(e.spokenName));
        }
        // The search starts from the About window because the main window has a Label1 of its own,
        // which game.get would not tell apart by name.
        QCOMPARE(QAccessible::queryAccessibleInterface(game.about->findChild<QWidget*>(QStringLiteral("Label1")))
                     ->text(QAccessible::Name),
            QStringLiteral("VELMORA - ZORBEX RADARE"));
        // The displays speak their current figures.
        QCOMPARE(QAccessible::queryAccessibleInterface(game.get("credits"))->text(QAccessible::Value),
            QStringLiteral("34567"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(game.get("showdny"))->text(QAccessible::Value), QStringLiteral("1"));
        // Buttons that share a caption say which row they belong to.
        QCOMPARE(QAccessible::queryAccessibleInterface(game.get("kup4"))->text(QAccessible::Description),
            QStringLiteral("Zbraně"));
    }
};

VELMORA_WINDOW_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
