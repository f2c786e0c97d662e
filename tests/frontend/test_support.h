// Shared pieces of the window tests: the scripted game, and a hand that
// answers the modal boxes the game opens the way a test asks.
#pragma once

#include "frontend/application.h"
#include "frontend/message_box.h"
#include "frontend/presenter.h"
#include "tools/scripted_game.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

// The main() of a window test: QTEST_MAIN's, with the application set up as
// the game sets it up (name, style, icon, picture cache, screen reader
// support, Qt's texts in Czech), so the tests see what players get.
#define VELMORA_WINDOW_TEST_MAIN(TestObject)                                                                           \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        velmora::setUpApplication();                                                                                   \
        velmora::setUpAfterFirstFrame();                                                                               \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

namespace velmora::testing {

// Watches for the game's modal boxes, records what they say and closes each
// one the chosen way. A box that does not close when told to is closed by
// force after a few seconds and marked, so a broken box fails the test
// instead of hanging it.
class BoxAnswerer : public QObject {
public:
    enum class Way { Enter, Escape, ClickOk, CloseButton, Space };

    explicit BoxAnswerer(Way way = Way::Enter)
        : way_(way)
    {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &BoxAnswerer::poll);
        timer_.start();
    }

    // Called with each box while it is open, before it is answered.
    std::function<void(GameMessageBox*)> inspect;

    QStringList texts;
    QList<GameMessageBox::Kind> kinds;
    bool stuck = false;

private:
    void poll()
    {
        auto* box = qobject_cast<GameMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box != current_) {
            current_ = box;
            clock_.start();
            texts << box->text();
            kinds << box->kind();
            if (inspect)
                inspect(box);
            answer(box);
        } else if (clock_.elapsed() > 3000) {
            stuck = true;
            box->done(0);
        }
    }

    void answer(GameMessageBox* box)
    {
        switch (way_) {
        case Way::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Way::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Way::Space:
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

    Way way_;
    QTimer timer_;
    QPointer<GameMessageBox> current_;
    QElapsedTimer clock_;
};

// What the player sees in a box, and whether it can only be plain text:
// the box's label, or the scrolling view that takes its place for a text too
// long to show whole.
struct BoxText {
    QString text;
    bool plain = false;
};

inline BoxText boxText(const GameMessageBox* box)
{
    if (const auto* view = box->findChild<QPlainTextEdit*>(QStringLiteral("text")))
        return {view->toPlainText(), true};
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("text")))
        return {label->text(), label->textFormat() == Qt::PlainText};
    return {};
}

inline bool shown(QWidget* widget)
{
    return !widget->isHidden();
}

} // namespace velmora::testing
