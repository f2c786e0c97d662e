// A message box the window system shows again, after it was minimised and
// restored, or hidden and shown: it stays where the player put it. (That it
// is announced once too is not seen here: without a screen reader's bridge,
// as offscreen, Qt hands accessibility events to nobody.)
#include "frontend/message_box.h"
#include "tests/testing/window_test_main.h"

#include <QShowEvent>

using velmora::GameMessageBox;

namespace {

enum class ShownAgain { HiddenAndShown, MinimisedAndRestored };

} // namespace

Q_DECLARE_METATYPE(GameMessageBox::Kind)
Q_DECLARE_METATYPE(ShownAgain)

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void shownAgainStaysWherePut_data()
    {
        QTest::addColumn<GameMessageBox::Kind>("kind");
        QTest::addColumn<ShownAgain>("how");
        QTest::newRow("message, hidden and shown") << GameMessageBox::Kind::Message << ShownAgain::HiddenAndShown;
        QTest::newRow("message, minimised and restored")
            << GameMessageBox::Kind::Message << ShownAgain::MinimisedAndRestored;
        QTest::newRow("error, minimised and restored")
            << GameMessageBox::Kind::Error << ShownAgain::MinimisedAndRestored;
    }

    void shownAgainStaysWherePut()
    {
        QFETCH(GameMessageBox::Kind, kind);
        QFETCH(ShownAgain, how);
        GameMessageBox box(kind, QStringLiteral("Právě jste na Zemi !"), nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QPoint centred = box.pos();

        // Where the player dragged it.
        const QPoint moved(30, 40);
        QVERIFY(moved != centred);
        box.move(moved);
        if (how == ShownAgain::MinimisedAndRestored) {
            box.showMinimized();
            QCoreApplication::processEvents();
            box.showNormal();
        } else {
            box.hide();
            QCoreApplication::processEvents();
            box.show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // A show event the window system sends of its own, as a restore brings.
        QShowEvent shownAgain;
        QCoreApplication::sendEvent(&box, &shownAgain);
        QCoreApplication::processEvents();

        QCOMPARE(box.pos(), moved);
    }
};

VELMORA_WINDOW_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
