// How the game window's controls are made: its fonts and colours, and the
// buttons, labels, figures and pictures as the window places them.
#pragma once

#include "art/catalogue.h"
#include "rules/game_state.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace velmora {

class Picture;

inline const QColor kWhite(255, 255, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kOlive(128, 128, 0);
inline const QColor kBlack(0, 0, 0);
inline const QColor kYellow(255, 255, 0);

// A plain sans-serif of the given pixel size; where the classic faces are
// missing, any that is there.
QFont gameFont(
    int pixelSize, QFont::Weight weight = QFont::Normal, const QString& face = QStringLiteral("MS Sans Serif"));

QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry, const QString& text);

// A label as wide as its text.
QLabel* makeLabel(QWidget* parent, const char* name, QPoint position, const QString& text,
    const QColor& colour = kWhite, const QFont& font = gameFont(11));

// A figure; `heading` is what a screen reader calls it. The credits box,
// which nothing ever reads, is the one that takes typing.
enum class Border { None, Sunken };
enum class Typing { ReadOnly, Editable };
QLineEdit* makeDisplay(QWidget* parent, const char* name, QRect geometry, const QString& heading,
    Border border = Border::None, Typing typing = Typing::ReadOnly);

enum class Visibility { Shown, Hidden };

// What a screen reader calls a ship's picture and the button that buys it.
QString shipTitle(Ship ship);

// A caption of the rules as the windows show it.
QString shownText(std::string_view text);

// The art drawn at its own size from the control's top-left corner.
Picture* makePicture(QWidget* parent, const char* name, const art::Picture& art, QRect geometry,
    const QString& description, Visibility visibility);

} // namespace velmora
