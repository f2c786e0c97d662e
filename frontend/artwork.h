// The one place every picture of the game comes from.
//
// The art is vector (SVG) and is rendered on demand at the device pixel ratio
// of the screen it is shown on, so it stays sharp at any scale and nothing is
// rendered that is never shown. What the first frame shows comes rendered
// from the build at scales 1 and 2, from the same SVG.
#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

namespace velmora {

// `name` is the file name in the art resources without ".svg"; the picture's
// logical size is `size`, rendered with `dpr` device pixels per logical pixel.
QPixmap renderArt(const QString& name, QSize size, qreal dpr);

// An icon that renders the art afresh for whatever size and scale it is asked for.
QIcon artIcon(const QString& name, QSize size);

// A picture: the art drawn at its own size from the top-left corner, clipped
// to the control; the rest of the control stays transparent (black window).
class Picture : public QWidget {
    Q_OBJECT
public:
    Picture(const QString& art, QSize artSize, QWidget* parent);
    QString art() const { return art_; }
    QSize artSize() const { return artSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString art_;
    QSize artSize_;
};

// A button whose whole face is a picture (the title screen).
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    PictureButton(const QString& art, QSize artSize, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString art_;
    QSize artSize_;
};

// Screen readers see pictures as graphics and the windows as windows.
void installAccessibility();

} // namespace velmora
