// A message box the window system shows again, after it was minimised and
// restored, or hidden and shown: it stays where the player put it. (That it
// is announced once too is not seen here: without a screen reader's bridge,
// as offscreen, Qt hands accessibility events to nobody.) And what a screen
// reader finds in it.
#include "frontend/message_box.h"
#include "tests/testing/window_test_main.h"

#include <QAccessible>
#include <QLabel>
#include <QShowEvent>
#include <QStyle>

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

    // A screen reader reads an alert's text from the labels in it that take
    // no focus (Orca 51 leaves a focusable one out): the box's text is such
    // a label, in either kind of box, and still selectable by mouse.
    void itsTextIsALabelAScreenReaderReadsOut_data()
    {
        QTest::addColumn<GameMessageBox::Kind>("kind");
        QTest::newRow("message") << GameMessageBox::Kind::Message;
        QTest::newRow("error") << GameMessageBox::Kind::Error;
    }

    void itsTextIsALabelAScreenReaderReadsOut()
    {
        QFETCH(GameMessageBox::Kind, kind);
        const QString text = QStringLiteral("Právě jste na Zemi !");
        GameMessageBox box(kind, text, nullptr);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto* label = box.findChild<QLabel*>(QStringLiteral("text"));
        QVERIFY(label);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(label);
        QVERIFY(spoken);
        QCOMPARE(spoken->role(), QAccessible::StaticText);
        QCOMPARE(spoken->text(QAccessible::Name), text);
        QVERIFY(!spoken->state().focusable);
        QCOMPARE(spoken->relations().size(), 0);
        QCOMPARE(label->textInteractionFlags() & Qt::TextSelectableByMouse,
            box.style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, &box) & Qt::TextSelectableByMouse);
    }
};

VELMORA_WINDOW_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
