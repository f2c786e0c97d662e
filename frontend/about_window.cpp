#include "frontend/about_window.h"

#include "frontend/application.h"
#include "frontend/game_controls.h"
#include "frontend/platform/platform.h"
#include "velmora/version.h"

#include <QStyle>
#include <QWindow>

namespace velmora {

namespace {

// Where its frame's top-left corner goes when the whole window is on the
// screen there.
constexpr QPoint kPlace(306, 117);

} // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("O Programu"));
    // Named for a screen reader as the game window is: Qt 6.11 no longer
    // gives it its title as its name of its own accord, as 6.4 and 6.8 did.
    setAccessibleName(windowTitle());
    setFixedSize(313, 434);
    move(kPlace);
    // Closing it only hides it; it never keeps the game running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette palette = style()->standardPalette();
    palette.setColor(QPalette::Window, kBlack);
    palette.setColor(QPalette::WindowText, kYellow);
    setPalette(palette);
    setAutoFillBackground(true);

    // The picture spells the game's title in capitals.
    makePicture(this, "Label1", art::aboutTitle, QRect(8, 8, 294, 26), GameTitle.toUpper(), Visibility::Shown);
    makePicture(this, "Image1", art::about, QRect(80, 128, 137, 73), QStringLiteral("Obchodní loď"), Visibility::Shown);

    struct Line {
        const char* name;
        QPoint position;
        const char* text;
        QFont::Weight weight;
    };
    const Line lines[] = {
        {"Label2", {16, 56}, kAboutVersionLine, QFont::Normal},
        {"Label3", {16, 80}, "Vytvořil tým Velmora, www.example.org", QFont::Normal},
        {"Label4", {16, 232}, "Hra je svobodná: smíte ji šířit a upravovat", QFont::Normal},
        {"Label5", {16, 256}, "podle GNU GPL verze 3 nebo novější.", QFont::Normal},
        {"Label6", {16, 288}, "Připomínky, nápady a hlášení chyb", QFont::Normal},
        {"Label7", {16, 312}, "posílejte týmu Velmora na adresu:", QFont::Normal},
        {"Label8", {16, 336}, "hra@example.org", QFont::Normal},
        {"Label9", {32, 384}, "Nejnovější verzi hry najdete na adrese:", QFont::Normal},
        {"Label10", {72, 408}, "www.example.org/velmora", QFont::Bold},
    };
    for (const Line& line : lines)
        makeLabel(this, line.name, line.position, QString::fromUtf8(line.text), kYellow, gameFont(13, line.weight));
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    keepOnScreen(this, kPlace);
}

} // namespace velmora
