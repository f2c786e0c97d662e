// Quantity texts no player should type, sent through the real window: huge
// texts, control characters, broken UTF-8 and rich text from the clipboard,
// right-to-left marks and markup. Each must come back in the error box as
// plain text, exactly as the quantity box holds it, in a box that fits on the
// screen, with the game unchanged and still answering afterwards.
#include "tests/testing/box_answerer.h"
#include "tests/testing/scripted_game.h"
#include "tests/testing/window_test_main.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QTest>

using namespace velmora;
using namespace velmora::testing;

namespace {

constexpr int kMegabyte = 1 << 20;

QString repeatedTo(const QString& unit, int length)
{
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += unit;
    text.truncate(length);
    return text;
}

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void aHostileQuantityComesBackPlainAndChangesNothing_data()
    {
        // Either typed into the box as it is, or put on the clipboard (plain
        // bytes, optionally with an HTML flavour) and pasted with Ctrl+V.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("clipboardPlain");
        QTest::addColumn<QString>("clipboardHtml");
        QTest::addColumn<int>("maxLength"); // 0: the box as the game makes it

        const QByteArray none;
        QTest::newRow("1 MB of markup, marks and tabs in a box made long enough")
            << repeatedTo(QStringLiteral("<img src=x>\u202e9\t<b>"), kMegabyte) << none << QString() << 2 * kMegabyte;
        QTest::newRow("1 MB pasted into the box as the game makes it")
            << QString() << QByteArray(kMegabyte, '7') + "x" << QString() << 0;
        QTest::newRow("control characters pasted")
            << QString() << QByteArray("\x01\x02\t12\r\n\x1b[2J\x7f\0 9\b", 16) << QString() << 0;
        QTest::newRow("invalid UTF-8 pasted")
            << QString() << QByteArray("\xff\xfe 12 \xc3\x28 \xed\xa0\x80 \xe2\x82") << QString() << 0;
        QTest::newRow("right-to-left marks and Arabic digits")
            << QStringLiteral("\u200f12\u202e34\u202c\u061c\u0661\u0662") << none << QString() << 0;
        QTest::newRow("rich text on the clipboard")
            << QString() << QByteArray("<img src=\"file:///etc/passwd\"><b>5</b>")
            << QStringLiteral("<img src=\"file:///etc/passwd\" width=4000 height=4000><h1>5</h1>") << 0;
        QTest::newRow("an unbreakable run of markup and blanks") << QStringLiteral("<table width=9999><tr><td>")
                + repeatedTo(QStringLiteral("&nbsp;"), 3000) + QStringLiteral(" <img src=x> 1")
                                                                 << none << QString() << 0;
    }

    void aHostileQuantityComesBackPlainAndChangesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, clipboardPlain);
        QFETCH(QString, clipboardHtml);
        QFETCH(int, maxLength);

        Game game;
        game.start(30000);
        auto* quantity = game.get<QLineEdit>("kolik2");
        if (maxLength)
            quantity->setMaxLength(maxLength);
        if (clipboardPlain.isNull()) {
            quantity->setText(typed);
        } else {
            auto* mime = new QMimeData;
            mime->setData(QStringLiteral("text/plain"), clipboardPlain);
            if (!clipboardHtml.isEmpty())
                mime->setHtml(clipboardHtml);
            QGuiApplication::clipboard()->setMimeData(mime);
            quantity->setFocus();
            QTest::keyClick(quantity, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(quantity, Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(quantity->text() != QStringLiteral("0"), "nothing was pasted");
        }
        const QString inBox = quantity->text();
        const GameState before = game.state;
        const QString creditsShown = game.text("credits");

        BoxAnswerer boxes;
        BoxText shown;
        QRect boxFrame;
        QRect screen;
        boxes.inspect = [&](GameMessageBox* box) {
            shown = boxText(box);
            boxFrame = box->frameGeometry();
            screen = box->screen()->availableGeometry();
        };
        game.click("kup2");

        const QString expected = QLatin1Char('\'') + inBox + QStringLiteral("' is not a valid integer value.");
        QCOMPARE(boxes.kinds, QList<GameMessageBox::Kind> {GameMessageBox::Kind::Error});
        QVERIFY(boxes.texts.first() == expected); // QCOMPARE would print a megabyte
        QVERIFY(shown.plain);
        QVERIFY2(shown.text == expected,
            qPrintable(
                QStringLiteral("the box shows %1 characters of %2").arg(shown.text.size()).arg(expected.size())));
        QVERIFY2(screen.contains(boxFrame),
            qPrintable(QStringLiteral("box %1,%2 %3x%4 on a screen of %5x%6")
                           .arg(boxFrame.x())
                           .arg(boxFrame.y())
                           .arg(boxFrame.width())
                           .arg(boxFrame.height())
                           .arg(screen.width())
                           .arg(screen.height())));
        QVERIFY(!boxes.stuck);

        QVERIFY(game.state == before);
        QVERIFY(quantity->text() == inBox);
        QCOMPARE(game.text("credits"), creditsShown);

        // And the game still answers: the next ordinary purchase goes through.
        game.get<QLineEdit>("kolik1")->setText(QStringLiteral("3"));
        game.click("kup1");
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(game.state.stock[Commodity::Food], 3);
        QCOMPARE(game.text("sklad1"), QStringLiteral("3"));
    }
};

VELMORA_WINDOW_TEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
