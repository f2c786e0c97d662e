// The hand that answers the game's modal boxes, the one way every window test
// and the long-play benchmark answer them.
#pragma once

#include "frontend/message_box.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace velmora::testing {

// Answers every box the chosen way as soon as its OK button has been painted:
// the box is then on the screen, laid out and placed, and the paint is where
// the style makes and caches its pictures, so a box answered here has cost
// what a player's does. Nothing waits on a timer, so thousands of boxes take
// seconds. A box that does not close when told to is closed by force after a
// few seconds and marked, so a broken box fails the test instead of hanging
// it.
class BoxAnswerer : public QObject {
public:
    enum class Way { Enter, Escape, ClickOk, CloseButton, Space };
    // Whether each box's text and kind are kept for the test to read, or
    // only counted, as a long play must: it answers hundreds of thousands.
    enum class Record { TextsAndKinds, CountOnly };

    explicit BoxAnswerer(Way way = Way::Enter, Record record = Record::TextsAndKinds);
    ~BoxAnswerer() override;

    // Called with each box while it is open, before it is answered.
    std::function<void(GameMessageBox*)> inspect;

    int answered = 0;
    QStringList texts;
    QList<GameMessageBox::Kind> kinds;
    bool stuck = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handle(GameMessageBox* box);
    void answer(GameMessageBox* box);

    Way way_;
    Record record_;
    QPointer<GameMessageBox> current_;
    QTimer deadline_;
};

// What the player sees in a box, and whether it can only be plain text:
// the box's label, or the scrolling view that takes its place for a text too
// long to show whole.
struct BoxText {
    QString text;
    bool plain = false;
};

BoxText boxText(const GameMessageBox* box);

} // namespace velmora::testing
