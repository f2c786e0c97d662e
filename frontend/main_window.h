// The game screen: one fixed, frameless black window with every display and
// every game button, under a title screen until the first click.
#pragma once

#include "art/art.h"
#include "rules/game_state.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class Picture;
class PictureButton;

class TForm1 final : public QWidget {
    Q_OBJECT
public:
    // When the controls beneath the title screen are made: at once, or just
    // after the title screen's first frame, so that the player sees it sooner
    // (most of their cost is loading fonts, and nothing of them shows until
    // the title is clicked).
    enum class GameScreen { Now, AfterFirstFrame };

    TForm1(GameState& state, RandomSource& random, QWidget* parent = nullptr, GameScreen build = GameScreen::Now);

    // The About window that "?" shows; it goes when this window closes.
    void setAboutWindow(QWidget* about) { about_ = about; }

    bool titleScreenUp() const;

    // Sets every display from the game state; touches nothing else. Does
    // nothing while the game screen has not been made yet.
    void refreshDisplays();

signals:
    // The controls beneath the title screen exist now.
    void gameScreenBuilt();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGameScreen();
    // Made after the title's first frame, unless a click came first: the
    // game screen, and its pictures drawn ahead while the title is up.
    void buildGameScreenAhead();
    // Shows what an action brought, then closes the window when the game is
    // over or redraws it when it goes on.
    void play(const TradeOutcome& outcome);
    void travel(Place place);
    void buy(Commodity c);
    void sell(Commodity c);
    void togglePanel(const QList<QPushButton*>& panel);

    // Click handlers, one per button.
    void startClick();
    void Button18Click();
    void Button19Click();
    void Button20Click();
    void zeme2Click() { travel(Place::Earth); }
    void tavren2Click() { travel(Place::Tavren); }
    void Ostvar2Click() { travel(Place::Ostvar); }
    void selmir2Click() { travel(Place::Selmir); }
    void kordun2Click() { travel(Place::Kordun); }
    void zak2Click() { travel(Place::Base); }
    void kup1Click() { buy(Commodity::Food); }
    void kup2Click() { buy(Commodity::Syntheol); }
    void kup3Click() { buy(Commodity::Dilithium); }
    void kup4Click() { buy(Commodity::Weapons); }
    void prodej1Click() { sell(Commodity::Food); }
    void prodej2Click() { sell(Commodity::Syntheol); }
    void prodej3Click() { sell(Commodity::Dilithium); }
    void prodej4Click() { sell(Commodity::Weapons); }
    // The purchase panels and the repayment button (purchase_panels.cpp).
    void lodenakupbutClick() { togglePanel(shipPanel_); }
    void vybavalodbutClick() { togglePanel(equipmentPanel_); }
    void vybavazakladnabutClick() { togglePanel(basePanel_); }
    void brisbutClick();
    void nomabutClick();
    void talvbutClick();
    void phasbutClick();
    void papbutClick();
    void torbutClick();
    void skrbutClick();
    void barbutClick();
    void trhbutClick();
    void garvbutClick();
    void flotbutClick();
    void stitbutClick();
    void zbranbutClick();
    void vetsizakladnaClick();
    void Button1Click();

    void buildHeader();
    void buildLeftColumn();
    void buildShipAndBase();
    void buildMarket();
    void buildPanels();
    void applyTabOrder();

    GameState& state_;
    RandomSource& random_;
    QPointer<QWidget> about_;
    std::unique_ptr<DrawnAhead> drawnAhead_;

    QWidget* gameScreen_ = nullptr; // everything beneath the title screen
    PictureButton* start_ = nullptr;

    QLineEdit* credits_ = nullptr;
    QLineEdit* uvert_ = nullptr;
    QLineEdit* prijemt_ = nullptr;
    QLineEdit* showdny_ = nullptr;
    QLabel* lokalita_ = nullptr;
    QLabel* plnsklad_ = nullptr;
    QLabel* kapacitatext_ = nullptr;
    // One picture for each ship; only the one flown is shown.
    std::vector<std::pair<Ship, Picture*>> ships_;
    Picture* phaser_ = nullptr;
    Picture* torpedo_ = nullptr;
    Picture* paprsek_ = nullptr;
    Picture* skrys_ = nullptr;
    Picture* bar_ = nullptr;
    Picture* trh_ = nullptr;
    Picture* garvon_ = nullptr;
    Picture* federace_ = nullptr;
    Picture* stit_ = nullptr;
    Picture* zbran_ = nullptr;
    Picture* image6_ = nullptr;
    Picture* image2_ = nullptr;
    Picture* vykricnik_ = nullptr;
    PerCommodity<QLineEdit*> cena_;
    PerCommodity<QLineEdit*> kolik_;
    PerCommodity<QLineEdit*> muzes_;
    PerCommodity<QLineEdit*> sklad_;
    QPushButton* button1_ = nullptr;
    QList<QPushButton*> shipPanel_;
    QList<QPushButton*> equipmentPanel_;
    QList<QPushButton*> basePanel_;
};

} // namespace velmora
