// The purchase panels beneath the game screen's header: the three group
// buttons that show and hide them, the ship, equipment and base purchases,
// and the repayment button's handler.
#include "art/art.h"
#include "frontend/game_controls.h"
#include "frontend/main_window.h"
#include "rules/base.h"
#include "rules/loan.h"
#include "rules/ships.h"

#include <QPushButton>

namespace velmora {

// Meant to run once: a second call would append another set of buttons to the panel lists. The
// three group buttons go into no list, so toggling a panel never hides the button that brings it
// back.
void TForm1::buildPanels()
{
    QWidget* p = gameScreen_;
    auto* ships = makeButton(p, "lodenakupbut", QRect(152, 224, 113, 17), QStringLiteral("Nákup lodi"));
    connect(ships, &QPushButton::clicked, this, &TForm1::lodenakupbutClick);
    auto* equipment = makeButton(p, "vybavalodbut", QRect(328, 224, 105, 17), QStringLiteral("Nákup vybavení"));
    connect(equipment, &QPushButton::clicked, this, &TForm1::vybavalodbutClick);
    auto* base = makeButton(p, "vybavazakladnabut", QRect(496, 224, 105, 17), QStringLiteral("Vybavení základny"));
    connect(base, &QPushButton::clicked, this, &TForm1::vybavazakladnabutClick);

    struct Purchase {
        const char* name;
        QRect geometry;
        const char* text;
        void (TForm1::*handler)();
        // Points at the member list that togglePanel walks later, so one loop can fill both
        // panels.
        QList<QPushButton*>* panel;
    };
    // Base buttons measure 81 by 17 but step by 80 and 16, so neighbours share a one-pixel edge:
    // 472 + 81 = 553 against a left of 552. The last one spans both columns, as 472 + 161 and 552
    // + 81 both end at 633.
    const Purchase purchases[] = {
        {"phasbut", {296, 248, 81, 17}, "Phasery", &TForm1::phasbutClick, &equipmentPanel_},
        {"papbut", {384, 248, 81, 17}, "Tažný Paprsek", &TForm1::papbutClick, &equipmentPanel_},
        {"torbut", {296, 272, 81, 17}, "Torpéda", &TForm1::torbutClick, &equipmentPanel_},
        {"skrbut", {384, 272, 81, 17}, "Skrýš", &TForm1::skrbutClick, &equipmentPanel_},
        {"barbut", {472, 248, 81, 17}, "Bar", &TForm1::barbutClick, &basePanel_},
        {"trhbut", {552, 248, 81, 17}, "Tržiště", &TForm1::trhbutClick, &basePanel_},
        {"garvbut", {472, 264, 81, 17}, "Garv. Stráž", &TForm1::garvbutClick, &basePanel_},
        {"flotbut", {552, 264, 81, 17}, "Kanc. Federace", &TForm1::flotbutClick, &basePanel_},
        {"stitbut", {472, 280, 81, 17}, "Štíty", &TForm1::stitbutClick, &basePanel_},
        {"zbranbut", {552, 280, 81, 17}, "Zbraně", &TForm1::zbranbutClick, &basePanel_},
        {"vetsizakladna", {472, 296, 161, 17}, "Zvětšit základnu", &TForm1::vetsizakladnaClick, &basePanel_},
    };
    for (const Purchase& purchase : purchases) {
        auto* button = makeButton(p, purchase.name, purchase.geometry, QString::fromUtf8(purchase.text));
        // Hidden explicitly, because Qt shows a child along with its parent unless the child
        // itself was hidden.
        button->hide();
        connect(button, &QPushButton::clicked, this, purchase.handler);
        purchase.panel->append(button);
    }

    // The ship buttons show only the ship, on the ordinary button face.
    struct ShipButton {
        const char* name;
        int left;
        const art::Picture& art;
        Ship ship;
        void (TForm1::*handler)();
    };
    // Three 33-pixel buttons, 40 apart, end at 232 + 33 = 265, level with the right edge of their
    // group button, 152 + 113.
    const ShipButton shipButtons[] = {
        {"brisbut", 152, art::iconBrisel, Ship::Brisel, &TForm1::brisbutClick},
        {"nomabut", 192, art::iconNomaro, Ship::Nomaro, &TForm1::nomabutClick},
        {"talvbut", 232, art::iconTalvessa, Ship::Talvessa, &TForm1::talvbutClick},
    };
    for (const ShipButton& ship : shipButtons) {
        auto* button = makeButton(p, ship.name, QRect(ship.left, 248, 33, 33), {});
        button->setIcon(artIcon(ship.art));
        // Without this the style's default icon size would apply and could shrink the picture.
        button->setIconSize(ship.art.size);
        // The button has no text, so a screen reader needs the ship's title from here.
        button->setAccessibleName(shipTitle(ship.ship));
        button->setAccessibleDescription(QStringLiteral("Koupit loď"));
        button->hide();
        connect(button, &QPushButton::clicked, this, ship.handler);
        shipPanel_.append(button);
    }
}

void TForm1::togglePanel(const QList<QPushButton*>& panel)
{
    // Each button flips on its own, so a panel stays in step only while all its buttons start
    // hidden. isHidden reports the button's own flag, whereas isVisible would also be false while
    // the parent is not shown.
    for (QPushButton* button : panel)
        button->setVisible(button->isHidden());
}

void TForm1::brisbutClick()
{
    // buyShip works on state_ before play gets its result. No price is checked here: a refusal
    // comes back as messages, with state_ unchanged. The other purchase handlers rely on the same
    // order.
    play(buyShip(state_, Ship::Brisel));
}
void TForm1::nomabutClick()
{
    play(buyShip(state_, Ship::Nomaro));
}
void TForm1::talvbutClick()
{
    play(buyShip(state_, Ship::Talvessa));
}
void TForm1::phasbutClick()
{
    play(buyShipItem(state_, ShipItem::Phasers));
}
void TForm1::papbutClick()
{
    play(buyShipItem(state_, ShipItem::TractorBeam));
}
void TForm1::torbutClick()
{
    play(buyShipItem(state_, ShipItem::Torpedoes));
}
void TForm1::skrbutClick()
{
    play(buyShipItem(state_, ShipItem::Hideout));
}
void TForm1::barbutClick()
{
    play(buyBaseItem(state_, BaseItem::Bar));
}
void TForm1::trhbutClick()
{
    play(buyBaseItem(state_, BaseItem::Market));
}
void TForm1::garvbutClick()
{
    play(buyBaseItem(state_, BaseItem::Guard));
}
void TForm1::flotbutClick()
{
    play(buyBaseItem(state_, BaseItem::FederationOffice));
}
void TForm1::stitbutClick()
{
    play(buyBaseItem(state_, BaseItem::Shields));
}
void TForm1::zbranbutClick()
{
    play(buyBaseItem(state_, BaseItem::BaseWeapons));
}
void TForm1::vetsizakladnaClick()
{
    play(enlargeBase(state_));
}
void TForm1::Button1Click()
{
    // A repayment that goes through takes loanDue from the credits and sets both loan and loanDue
    // to zero.
    play(repayLoan(state_));
}

} // namespace velmora
