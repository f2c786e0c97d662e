/*
 * An event filter on the whole application waits for a widget named ok to paint inside a
 * GameMessageBox, then queues one handle() call for that box. handle() counts and records the box,
 * lets the test inspect it, arms the deadline and sends the chosen key, click or close. The box
 * last seen is kept in current_, which stops repaints from queueing a second answer and tells the
 * deadline which box to force shut.
 */
#include "tests/testing/box_answerer.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace velmora::testing {

namespace {

// Long enough for the slowest build (sanitizers) to close a box it was told
// to close.
constexpr int kCloseWithinMs = 3000;

} // namespace

BoxAnswerer::BoxAnswerer(Way way, Record record)
    : way_(way)
    , record_(record)
{
    deadline_.setSingleShot(true);
    deadline_.setInterval(kCloseWithinMs);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (current_ && current_->isVisible()) {
            stuck = true;
            current_->done(0);
        }
    });
    qApp->installEventFilter(this);
}

BoxAnswerer::~BoxAnswerer()
{
    qApp->removeEventFilter(this);
}

bool BoxAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType() || watched->objectName() != QLatin1String("ok"))
        return false;
    auto* box = qobject_cast<GameMessageBox*>(static_cast<QWidget*>(watched)->window());
    // A repaint finds its box already in current_ and is passed over. The QPointer turns null once
    // a box is destroyed, so a later box at the same address still counts as new.
    if (box && box != current_) {
        current_ = box;
        // Out of the paint: a test's look at the box may well paint it again.
        QMetaObject::invokeMethod(
            this,
            [this, box = QPointer<GameMessageBox>(box)] {
                if (box)
                    handle(box);
            },
            Qt::QueuedConnection);
    }
    return false;
}

void BoxAnswerer::handle(GameMessageBox* box)
{
    ++answered;
    if (record_ == Record::TextsAndKinds) {
        texts << box->text();
        kinds << box->kind();
    }
    if (inspect)
        inspect(box);
    // Starting a running timer restarts it, so each box gets the full time, and what inspect took
    // is not charged to it.
    deadline_.start();
    answer(box);
}

void BoxAnswerer::answer(GameMessageBox* box)
{
    switch (way_) {
    case Way::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Way::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Way::Space:
        // The key goes straight to the widget named here, and a button reacts to Space only when
        // it receives it itself.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Space);
        break;
    case Way::ClickOk:
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        break;
    case Way::CloseButton:
        box->close();
        break;
    }
}

BoxText boxText(const GameMessageBox* box)
{
    if (const auto* view = box->findChild<QPlainTextEdit*>(QStringLiteral("text")))
        return {view->toPlainText(), true};
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("text")))
        return {label->text(), label->textFormat() == Qt::PlainText};
    return {};
}

} // namespace velmora::testing
