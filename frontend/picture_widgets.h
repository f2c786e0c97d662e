// The two widgets that show the game's art: a picture, and a button whose
// whole face is a picture.
#pragma once

#include "art/catalogue.h"

#include <QAbstractButton>
#include <QSize>
#include <QString>
#include <QWidget>

namespace velmora {

// A picture: the art drawn at its own size from the top-left corner, clipped
// to the control; the rest of the control stays transparent (black window).
class Picture : public QWidget {
    Q_OBJECT
public:
    Picture(const art::Picture& art, QWidget* parent);
    const art::Picture& art() const { return art_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    art::Picture art_;
};

// A button whose whole face is a picture (the title screen).
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const art::Picture& art, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    art::Picture art_;
};

} // namespace velmora
