// The About window: the game's title, a picture and the credits.
#pragma once

#include <QWidget>

namespace velmora {

class TForm2 final : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Placed when first shown; shown again, it stays where the player left it.
    bool placed_ = false;
};

} // namespace velmora
