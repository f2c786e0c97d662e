// The presenter's two rules, straight from made-up outcomes: the full stop
// that the error box adds, and that nothing is shown after the message that
// ended the game, which then asks the window to close instead of redrawing.
#include "frontend/message_box.h"
#include "frontend/presenter.h"
#include "tests/testing/box_answerer.h"
#include "tests/testing/window_test_main.h"

#include <QTest>

using namespace velmora;
using namespace velmora::testing;

// The tables below carry these two enums as columns, and QTest stores a column's values through
// Qt's meta types, so both are declared as such before the first addColumn and QFETCH.
Q_DECLARE_METATYPE(GameEnding)
Q_DECLARE_METATYPE(AfterBoxes)

class PresenterTest : public QObject {
    Q_OBJECT

private slots:
    void anUnreadableQuantityAsksForNoRedraw()
    {
        // Has to exist before the call: a modal box holds up presentResult until it is closed, and
        // it is this object's timer that closes it.
        BoxAnswerer boxes;
        // A failed conversion still shows its one box, with the full stop added, but gives Nothing
        // rather than Redraw.
        QCOMPARE(presentResult(TradeOutcome {ConversionError {"'x' is not a valid integer value"}}, nullptr),
            AfterBoxes::Nothing);
        QCOMPARE(boxes.texts, QStringList {QStringLiteral("'x' is not a valid integer value.")});
    }

    // The stop is added when the last character's code is above that of '.', 0x2E, not when it is
    // punctuation of some kind. So '/' (0x2F) gets one, while '-' (0x2D), '!' (0x21) and a blank
    // (0x20) do not, nor does a full stop itself.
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
        // There is no last character to compare: the text stays empty, yet one box is still
        // expected.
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
        // Index of the message that ended the game, so endIndex + 1 boxes appear. It counts only
        // with an ending: the first row has 0 and None, and all three are shown.
        QTest::addColumn<int>("endIndex");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<AfterBoxes>("next");
        const QStringList all {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
        QTest::newRow("no ending: all three, then the redraw") << GameEnding::None << 0 << all << AfterBoxes::Redraw;
        QTest::newRow("ended by the first") << GameEnding::Bankrupt << 0 << all.mid(0, 1) << AfterBoxes::EndGame;
        QTest::newRow("ended by the second") << GameEnding::Convicted << 1 << all.mid(0, 2) << AfterBoxes::EndGame;
        QTest::newRow("ended by the last") << GameEnding::Won << 2 << all << AfterBoxes::EndGame;
    }

    void nothingIsShownOrRedrawnAfterTheMessageThatEndedTheGame()
    {
        QFETCH(GameEnding, ending);
        QFETCH(int, endIndex);
        QFETCH(QStringList, shown);
        QFETCH(AfterBoxes, next);
        ActionResult result;
        result.messages = {"first", "second", "third"};
        result.ending = ending;
        result.endIndex = static_cast<std::size_t>(endIndex);
        BoxAnswerer boxes;
        QCOMPARE(presentResult(result, nullptr), next);
        QCOMPARE(boxes.texts, shown);
        QVERIFY(!boxes.stuck);
    }
};

VELMORA_WINDOW_TEST_MAIN(PresenterTest)
#include "presenter_test.moc"
