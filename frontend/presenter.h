// Turns the outcome of a rules operation into what the player sees.
#pragma once

#include "rules/game_state.h"

#include <QMessageBox>
#include <QString>

class QPlainTextEdit;

namespace velmora {

class TForm1;

// The title of the application, of the main window and of every box.
inline const QString GameTitle = QStringLiteral("Velmora - Zorbex Radare");

// The desktop's own message box with a single "OK", plain text only: a
// message, or with the error icon an error. It differs from a stock
// QMessageBox only where the game asks for more: it is centred on the screen,
// its text may use up to half the screen's width before it wraps, its title
// bar offers nothing but closing, and a text too long or too unbreakable to
// fit scrolls inside a bounded view instead of pushing the box off the screen.
class GameMessageBox final : public QMessageBox {
    Q_OBJECT
public:
    enum class Kind { Message, Error };
    GameMessageBox(Kind kind, const QString& text, QWidget* parent);
    // The whole text, whichever way it is shown.
    QString text() const { return text_; }
    Kind kind() const { return kind_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void fitText();
    void centre(const QMargins& frame);

    QString text_;
    Kind kind_;
    QPlainTextEdit* scroller_ = nullptr;
};

void showMessageBox(const QString& text, QWidget* parent = nullptr);
void showErrorBox(const QString& text, QWidget* parent = nullptr);

// Shows the messages of `outcome` one box at a time, then ends the game or
// redraws the window.
void presentResult(TForm1& window, const TradeOutcome& outcome);
void presentResult(TForm1& window, const ActionResult& result);

} // namespace velmora
