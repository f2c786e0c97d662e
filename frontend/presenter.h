// Turns the outcome of a rules operation into what the player sees.
#pragma once

#include "rules/game_state.h"

#include <QDialog>
#include <QString>

namespace velmora {

class TForm1;

// The title of the application, of the main window and of every box.
inline const QString GameTitle = QStringLiteral("Velmora - Zorbex Radare");

// One modal box with a single "OK": a message, or with the error icon an error.
class GameMessageBox final : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Message, Error };
    GameMessageBox(Kind kind, const QString& text, QWidget* parent);
    QString text() const { return text_; }
    Kind kind() const { return kind_; }

private:
    QString text_;
    Kind kind_;
};

void showMessageBox(const QString& text, QWidget* parent = nullptr);
void showErrorBox(const QString& text, QWidget* parent = nullptr);

// Shows the messages of `outcome` one box at a time, then ends the game or
// redraws the window.
void presentResult(TForm1& window, const TradeOutcome& outcome);
void presentResult(TForm1& window, const ActionResult& result);

} // namespace velmora
