// The presenter's two rules, straight from made-up outcomes: the full stop
// that the error box adds, and that nothing is shown or redrawn after the
// message that ended the game.
#include "frontend/message_box.h"
#include "frontend/presenter.h"
#include "test_support.h"

#include <QTest>

using namespace velmora;
using velmora::testing::BoxAnswerer;
using velmora::testing::Game;

Q_DECLARE_METATYPE(GameEnding)

class PresenterTest : public QObject {
    Q_OBJECT

private slots:
    void theErrorBoxEndsItsTextWithAFullStopWhenTheLastCharacterComesAfterIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a letter") << QStringLiteral("x is no value") << QStringLiteral("x is no value.");
        QTest::newRow("a full stop") << QStringLiteral("done.") << QStringLiteral("done.");
        QTest::newRow("a hyphen, just before it") << QStringLiteral("a-") << QStringLiteral("a-");
        QTest::newRow("a slash, just after it") << QStringLiteral("a/") << QStringLiteral("a/.");
        QTest::newRow("a blank") << QStringLiteral("a ") << QStringLiteral("a ");
        QTest::newRow("an exclamation mark") << QStringLiteral("a !") << QStringLiteral("a !");
        QTest::newRow("a digit") << QStringLiteral("12") << QStringLiteral("12.");
        QTest::newRow("a letter with a diacritic") << QStringLiteral("Zbraně") << QStringLiteral("Zbraně.");
        QTest::newRow("nothing at all") << QString() << QString();
    }

    void theErrorBoxEndsItsTextWithAFullStopWhenTheLastCharacterComesAfterIt()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        BoxAnswerer boxes;
        showErrorBox(text);
        QCOMPARE(boxes.texts, QStringList {shown});
        QCOMPARE(boxes.kinds, QList<GameMessageBox::Kind> {GameMessageBox::Kind::Error});
        QVERIFY(!boxes.stuck);
    }

    void nothingIsShownOrRedrawnAfterTheMessageThatEndedTheGame_data()
    {
        QTest::addColumn<GameEnding>("ending");
        QTest::addColumn<int>("endIndex");
        QTest::addColumn<QStringList>("shown");
        const QStringList all {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
        QTest::newRow("no ending: all three, then the redraw") << GameEnding::None << 0 << all;
        QTest::newRow("ended by the first") << GameEnding::Bankrupt << 0 << all.mid(0, 1);
        QTest::newRow("ended by the second") << GameEnding::Convicted << 1 << all.mid(0, 2);
        QTest::newRow("ended by the last") << GameEnding::Won << 2 << all;
    }

    void nothingIsShownOrRedrawnAfterTheMessageThatEndedTheGame()
    {
        QFETCH(GameEnding, ending);
        QFETCH(int, endIndex);
        QFETCH(QStringList, shown);
        Game game;
        game.start(30000);
        game.state.day = 99; // a change that only a redraw would show

        ActionResult result;
        result.messages = {"first", "second", "third"};
        result.ending = ending;
        result.endIndex = static_cast<std::size_t>(endIndex);
        BoxAnswerer boxes;
        presentResult(*game.window, result);

        QCOMPARE(boxes.texts, shown);
        const bool ended = ending != GameEnding::None;
        QCOMPARE(game.window->isVisible(), !ended);
        QCOMPARE(game.text("showdny"), ended ? QStringLiteral("1") : QStringLiteral("99"));
        QVERIFY(!boxes.stuck);
    }
};

QTEST_MAIN(PresenterTest)
#include "presenter_test.moc"
