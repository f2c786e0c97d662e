// The game's two kinds of box: a message, and an error with the error icon.
#pragma once

#include <QDialog>
#include <QString>

namespace velmora {

// A modal box with a plain text and a single "OK", centred on the screen.
// A text that fits on one line within half the screen's width stays on one
// line; a longer one wraps at that width; one too long or too unbreakable to
// wrap scrolls in a bounded view. The box owns its label rather than asking
// QMessageBox for this, which wraps at 500 px and grows without bound.
class GameMessageBox final : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Message, Error };
    GameMessageBox(Kind kind, const QString& text, QWidget* parent);

    Kind kind() const { return kind_; }
    QString text() const { return text_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const Kind kind_;
    const QString text_;
    // The window system may show the box again (restored after it was
    // minimised, say): it is placed, announced and frame-watched once.
    bool setUpOnScreen_ = false;
};

// Each shows one modal box and returns when the player has closed it. The
// error box ends its text with a full stop when the last character comes
// after "." in the character table.
void showMessageBox(const QString& text, QWidget* parent = nullptr);
void showErrorBox(const QString& text, QWidget* parent = nullptr);

} // namespace velmora
