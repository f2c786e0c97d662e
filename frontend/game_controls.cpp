#include "frontend/game_controls.h"

#include "frontend/picture_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace velmora {

QFont gameFont(int pixelSize, QFont::Weight weight, const QString& face)
{
    QFont font;
    // Where the classic faces are missing, any plain sans-serif of the same size.
    font.setFamilies({face, QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QPushButton* makeButton(QWidget* parent, const char* name, QRect geometry, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Enter presses the focused button, as Space does: what keyboard players
    // expect everywhere else. (Outside a dialog, Qt lets Enter click only an
    // auto-default button; there is no dialog here to take it as its default.)
    button->setAutoDefault(true);
    return button;
}

QLabel* makeLabel(
    QWidget* parent, const char* name, QPoint position, const QString& text, const QColor& colour, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(position);
    label->adjustSize(); // as wide as its text
    return label;
}

QLineEdit* makeDisplay(
    QWidget* parent, const char* name, QRect geometry, const QString& heading, Border border, Typing typing)
{
    auto* display = new QLineEdit(parent);
    display->setObjectName(QLatin1String(name));
    display->setGeometry(geometry);
    display->setFrame(border == Border::Sunken);
    display->setReadOnly(typing == Typing::ReadOnly);
    display->setAccessibleName(heading);
    QPalette palette = display->palette();
    palette.setColor(QPalette::Base, kBlack);
    palette.setColor(QPalette::Text, kWhite);
    // The border is drawn from the window colour; on black it would vanish.
    palette.setColor(QPalette::Window, QColor(160, 160, 160));
    display->setPalette(palette);
    return display;
}

QString shipTitle(Ship ship)
{
    switch (ship) {
    case Ship::Corvane:
        return QStringLiteral("Loď Corvane");
    case Ship::Brisel:
        return QStringLiteral("Loď Brisel");
    case Ship::Nomaro:
        return QStringLiteral("Loď Nomaro");
    case Ship::Talvessa:
        return QStringLiteral("Loď Talvessa");
    }
    Q_UNREACHABLE();
}

QString shownText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Picture* makePicture(QWidget* parent, const char* name, const art::Picture& art, QRect geometry,
    const QString& description, Visibility visibility)
{
    auto* picture = new Picture(art, parent);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(geometry);
    picture->setAccessibleName(description);
    picture->setVisible(visibility == Visibility::Shown);
    return picture;
}

} // namespace velmora
