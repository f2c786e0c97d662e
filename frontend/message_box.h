// The game's two kinds of box: a message, and an error with the error icon.
#pragma once

#include <QMargins>
#include <QMessageBox>
#include <QPoint>
#include <QString>

class QPlainTextEdit;

namespace velmora {

// The desktop's own message box with a single "OK", plain text only: a
// message, or with the error icon an error. It differs from a stock
// QMessageBox only where the game asks for more: it is centred on the screen,
// its text may use up to half the screen's width before it wraps, it asks the
// window manager for a close button only, and a text too long or too
// unbreakable to fit scrolls inside a bounded view instead of pushing the box
// off the screen.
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
    QPoint centredAt(const QMargins& frame) const;
    void centre(const QMargins& frame);
    void keepCentred();

    QString text_;
    Kind kind_;
    QPlainTextEdit* scroller_ = nullptr;
    int placings_ = 0;
    bool settled_ = false;
};

// Each shows one modal box and returns when the player has closed it. The
// error box ends its text with a full stop when the last character comes
// after "." in the character table.
void showMessageBox(const QString& text, QWidget* parent = nullptr);
void showErrorBox(const QString& text, QWidget* parent = nullptr);

} // namespace velmora
