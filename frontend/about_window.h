// The About window: the game's title, a picture and the credits.
#pragma once

#include <QWidget>

namespace velmora {

class TForm2 final : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

} // namespace velmora
