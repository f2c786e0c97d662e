#include "frontend/main_window.h"

#include "art/catalogue.h"

#include "frontend/application.h"
#include "frontend/game_controls.h"
#include "frontend/picture_widgets.h"
#include "frontend/platform/platform.h"
#include "frontend/presenter.h"
#include "rules/market.h"
#include "rules/ships.h"
#include "rules/travel.h"
#include "velmora/version.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace velmora {

namespace {

// Where the window opens when the whole of it is on the screen there.
constexpr QPoint kPlace(220, 114);
// The title screen fills the window exactly, so the window is the title
// picture's size.
constexpr QSize kWindowSize = art::title.size;

std::string quantityText(const QLineEdit* box)
{
    return box->text().toStdString();
}

} // namespace

TForm1::TForm1(GameState& state, RandomSource& random, QWidget* parent, GameScreen build)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , state_(state)
    , random_(random)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(GameTitle);
    setAccessibleName(GameTitle);
    setFixedSize(kWindowSize);
    // Without a title bar the player could not drag back a window that
    // opened partly off the screen, and not every window manager moves it.
    move(placeOnScreen(QRect(kPlace, kWindowSize)));
    setFont(gameFont(11));
    // The style's own palette, not the desktop's: the game looks the same
    // on every desktop.
    QPalette palette = style()->standardPalette();
    palette.setColor(QPalette::Window, kBlack);
    palette.setColor(QPalette::WindowText, kWhite);
    setPalette(palette);
    setAutoFillBackground(true);

    start_ = new PictureButton(art::title, this);
    start_->setObjectName(QStringLiteral("start"));
    // It reaches a little beyond the window's right edge, which clips it.
    start_->setGeometry(QRect(QPoint(), kWindowSize + QSize(4, 0)));
    start_->setFocusPolicy(Qt::ClickFocus); // never a tab stop
    start_->setAccessibleName(GameTitle + QStringLiteral(": klikněte pro začátek hry"));
    start_->setFocus();
    connect(start_, &QAbstractButton::clicked, this, &TForm1::startClick);

    if (build == GameScreen::Now)
        buildGameScreen();
    else
        start_->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == start_ && event->type() == QEvent::Paint) {
        // Once the title is on the screen, the rest is made in the next turn
        // of the event loop.
        start_->removeEventFilter(this);
        QTimer::singleShot(0, this, &TForm1::buildGameScreenAhead);
    } else if (watched == gameScreen_ && event->type() == QEvent::Paint && start_->isHidden()) {
        // Painted with its pictures: what was drawn ahead and not asked for
        // (drawn for a scale the window has left since) goes.
        gameScreen_->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { drawnAhead_.reset(); });
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::buildGameScreen()
{
    if (gameScreen_)
        return;
    gameScreen_ = new QWidget(this);
    gameScreen_->setObjectName(QStringLiteral("gameScreen"));
    gameScreen_->setGeometry(QRect(QPoint(), kWindowSize));
    // Until the title screen is clicked nothing beneath it takes input, not
    // even from the keyboard.
    gameScreen_->setEnabled(false);

    buildHeader();
    buildLeftColumn();
    buildShipAndBase();
    buildMarket();
    buildPanels();
    applyTabOrder();

    gameScreen_->lower();
    gameScreen_->show();
    emit gameScreenBuilt();
}

void TForm1::buildGameScreenAhead()
{
    if (gameScreen_)
        return;
    buildGameScreen();
    // Drawing the pictures the game screen opens with from their SVGs is
    // most of the click's cost, the more the higher the scale; on a thread
    // of its own it is done while the player looks at the title, and a click
    // that comes sooner waits only for what is left of it.
    QList<art::Picture> shown;
    for (const Picture* picture : gameScreen_->findChildren<Picture*>()) {
        if (picture->isVisibleTo(gameScreen_))
            shown.append(picture->art());
    }
    drawnAhead_ = std::make_unique<DrawnAhead>(shown, devicePixelRatioF());
    gameScreen_->installEventFilter(this);
}

void TForm1::buildHeader()
{
    QWidget* p = gameScreen_;
    makePicture(p, "Image1", art::header, QRect(144, 0, 433, 49), GameTitle, Visibility::Shown);
    auto* minimise = makeButton(p, "Button19", QRect(600, 8, 17, 17), QStringLiteral("_"));
    minimise->setAccessibleName(QStringLiteral("Minimalizovat"));
    connect(minimise, &QPushButton::clicked, this, &TForm1::Button19Click);
    auto* close = makeButton(p, "Button18", QRect(616, 8, 17, 17), QStringLiteral("x"));
    close->setAccessibleName(QStringLiteral("Zavřít hru"));
    connect(close, &QPushButton::clicked, this, &TForm1::Button18Click);
    auto* about = makeButton(p, "Button20", QRect(584, 8, 17, 17), QStringLiteral("?"));
    about->setAccessibleName(QStringLiteral("O programu"));
    connect(about, &QPushButton::clicked, this, &TForm1::Button20Click);
    vykricnik_ = makePicture(
        p, "vykricnik", art::vykricnik, QRect(16, 16, 25, 41), QStringLiteral("Záznam o pašování"), Visibility::Hidden);
    makeLabel(p, "Label14", QPoint(600, 568), QLatin1String(kVersionLabel), kWhite,
        gameFont(13, QFont::Normal, QStringLiteral("Arial")));
}

void TForm1::buildLeftColumn()
{
    QWidget* p = gameScreen_;
    struct Trip {
        const char* name;
        int top;
        Place place;
        void (TForm1::*handler)();
    };
    const Trip trips[] = {
        {"zeme2", 64, Place::Earth, &TForm1::zeme2Click},
        {"tavren2", 96, Place::Tavren, &TForm1::tavren2Click},
        {"Ostvar2", 128, Place::Ostvar, &TForm1::Ostvar2Click},
        {"selmir2", 160, Place::Selmir, &TForm1::selmir2Click},
        {"kordun2", 192, Place::Kordun, &TForm1::kordun2Click},
        {"zak2", 232, Place::Base, &TForm1::zak2Click},
    };
    for (const Trip& trip : trips) {
        auto* button = makeButton(p, trip.name, QRect(8, trip.top, 121, 25), shownText(placeCaption(trip.place)));
        connect(button, &QPushButton::clicked, this, trip.handler);
    }

    // Each display is called what the label above it says.
    const QString credits = QStringLiteral("Kredity");
    makeLabel(p, "Label1", QPoint(8, 272), credits);
    credits_ = makeDisplay(p, "credits", QRect(8, 288, 121, 21), credits, Border::Sunken, Typing::Editable);
    const QString loan = QStringLiteral("Úvěr");
    makeLabel(p, "Label2", QPoint(8, 328), loan);
    uvert_ = makeDisplay(p, "uvert", QRect(8, 344, 121, 21), loan, Border::Sunken);
    button1_ = makeButton(p, "Button1", QRect(8, 368, 81, 17), QStringLiteral("Splatit"));
    button1_->setAccessibleDescription(QStringLiteral("Splatit celý úvěr"));
    button1_->hide();
    connect(button1_, &QPushButton::clicked, this, &TForm1::Button1Click);
    const QString income = QStringLiteral("Denní příjem");
    makeLabel(p, "Label13", QPoint(8, 400), income);
    prijemt_ = makeDisplay(p, "prijemt", QRect(8, 416, 121, 21), income, Border::Sunken);
    makeLabel(p, "Label5", QPoint(8, 464), QStringLiteral("Počet dní :"));
    showdny_ = makeDisplay(p, "showdny", QRect(8, 488, 65, 21), QStringLiteral("Počet dní"));
    showdny_->setText(QStringLiteral("1"));
    lokalita_ = makeLabel(
        p, "lokalita", QPoint(96, 536), shownText(placeCaption(Place::Earth)), kOlive, gameFont(23, QFont::Bold));
    lokalita_->setAccessibleDescription(QStringLiteral("Současná poloha"));
}

void TForm1::buildShipAndBase()
{
    QWidget* p = gameScreen_;
    makeLabel(p, "Label9", QPoint(152, 64), QStringLiteral("Kapacita :"), kWhite, gameFont(11, QFont::Bold));
    plnsklad_ = makeLabel(p, "plnsklad", QPoint(216, 64), QStringLiteral("0"));
    plnsklad_->setAccessibleDescription(QStringLiteral("Náklad na palubě"));
    kapacitatext_ = makeLabel(p, "kapacitatext", QPoint(240, 64), QStringLiteral("/ 100"));
    kapacitatext_->setAccessibleDescription(QStringLiteral("Kapacita lodi"));

    struct ShipPicture {
        Ship ship;
        const char* name;
        const art::Picture& art;
    };
    const ShipPicture shipPictures[] = {
        {Ship::Corvane, "Corvane", art::corvane},
        {Ship::Brisel, "Brisel", art::brisel},
        {Ship::Nomaro, "Nomaro", art::nomaro},
        {Ship::Talvessa, "Talvessa", art::talvessa},
    };
    for (const ShipPicture& ship : shipPictures) {
        // Every game starts with the Corvane.
        const Visibility visibility = ship.ship == Ship::Corvane ? Visibility::Shown : Visibility::Hidden;
        ships_.emplace_back(
            ship.ship, makePicture(p, ship.name, ship.art, QRect(152, 88, 153, 113), shipTitle(ship.ship), visibility));
    }

    phaser_
        = makePicture(p, "phaser", art::phaser, QRect(328, 88, 49, 49), QStringLiteral("Phasery"), Visibility::Hidden);
    paprsek_ = makePicture(
        p, "paprsek", art::paprsek, QRect(392, 88, 49, 49), QStringLiteral("Tažný paprsek"), Visibility::Hidden);
    torpedo_ = makePicture(
        p, "torpedo", art::torpedo, QRect(328, 152, 49, 49), QStringLiteral("Torpéda"), Visibility::Hidden);
    skrys_ = makePicture(
        p, "skrys", art::skrys, QRect(392, 152, 49, 49), QStringLiteral("Pašerácká skrýš"), Visibility::Hidden);

    // The enlarged base takes the base's place.
    const QPoint base(504, 64);
    image6_ = makePicture(
        p, "Image6", art::base, QRect(base, QSize(81, 73)), QStringLiteral("Základna"), Visibility::Shown);
    image2_ = makePicture(p, "Image2", art::baseEnlarged, QRect(base, QSize(97, 81)),
        QStringLiteral("Zvětšená základna"), Visibility::Hidden);
    bar_ = makePicture(p, "bar", art::bar, QRect(488, 144, 33, 33), QStringLiteral("Bar"), Visibility::Hidden);
    garvon_ = makePicture(
        p, "garvon", art::garvon, QRect(528, 144, 33, 33), QStringLiteral("Garvonská stráž"), Visibility::Hidden);
    stit_ = makePicture(p, "stit", art::stit, QRect(568, 144, 33, 33), QStringLiteral("Štíty"), Visibility::Hidden);
    trh_ = makePicture(p, "trh", art::trh, QRect(488, 176, 33, 33), QStringLiteral("Tržiště"), Visibility::Hidden);
    federace_ = makePicture(
        p, "federace", art::federace, QRect(528, 176, 33, 33), QStringLiteral("Kancelář Federace"), Visibility::Hidden);
    zbran_ = makePicture(
        p, "zbran", art::zbran, QRect(568, 176, 33, 33), QStringLiteral("Zbraně základny"), Visibility::Hidden);
}

void TForm1::buildMarket()
{
    QWidget* p = gameScreen_;
    const QString price = QStringLiteral("Cena");
    const QString quantity = QStringLiteral("Počet");
    const QString canBuy = QStringLiteral("Můžeš koupit");
    const QString inStock = QStringLiteral("Kusů ve skladu");
    makeLabel(p, "Label4", QPoint(320, 320), price);
    makeLabel(p, "Label3", QPoint(384, 320), quantity);
    makeLabel(p, "Label12", QPoint(432, 320), canBuy);
    makeLabel(p, "Label11", QPoint(568, 320), inStock);
    // A screen reader calls each box by its column's heading and its row's goods.
    const auto called
        = [](const QString& heading, const QString& goods) { return heading + QStringLiteral(": ") + goods; };

    struct Row {
        Commodity commodity;
        const char* label;
        const char* caption;
        void (TForm1::*buyHandler)();
        void (TForm1::*sellHandler)();
    };
    const Row rows[] = {
        {Commodity::Food, "Label6", "Potraviny", &TForm1::kup1Click, &TForm1::prodej1Click},
        {Commodity::Syntheol, "Label7", "Syntheol", &TForm1::kup2Click, &TForm1::prodej2Click},
        {Commodity::Dilithium, "Label8", "Dilithium", &TForm1::kup3Click, &TForm1::prodej3Click},
        {Commodity::Weapons, "Label10", "Zbraně", &TForm1::kup4Click, &TForm1::prodej4Click},
    };
    for (const Row& row : rows) {
        const Commodity c = row.commodity;
        // The rows go down in commodity order, each named with its number.
        const int number = static_cast<int>(c);
        const int top = 344 + 48 * (number - 1);
        const bool contraband = c == Commodity::Weapons; // marked in red
        const QString caption = QString::fromUtf8(row.caption);
        const auto name = [number](const char* stem) { return QByteArray(stem) + QByteArray::number(number); };

        makeLabel(p, row.label, QPoint(152, top), caption, contraband ? kRed : kWhite);

        auto* kup = makeButton(p, name("kup").constData(), QRect(232, top, 73, 25), QStringLiteral("Nákup"));
        kup->setAccessibleDescription(caption);
        if (contraband) {
            QPalette palette = kup->palette();
            palette.setColor(QPalette::ButtonText, kRed);
            kup->setPalette(palette);
        }
        connect(kup, &QPushButton::clicked, this, row.buyHandler);

        cena_[c]
            = makeDisplay(p, name("cena").append('t').constData(), QRect(320, top, 57, 21), called(price, caption));
        if (contraband) {
            QPalette palette = cena_[c]->palette();
            palette.setColor(QPalette::Text, kRed);
            cena_[c]->setPalette(palette);
        }

        kolik_[c] = new QLineEdit(QStringLiteral("0"), p);
        kolik_[c]->setObjectName(QString::fromLatin1(name("kolik")));
        kolik_[c]->setGeometry(384, top, 49, 21);
        kolik_[c]->setAccessibleName(called(quantity, caption));

        muzes_[c] = makeDisplay(p, name("muzes").constData(), QRect(440, top, 49, 21), called(canBuy, caption));

        auto* prodej = makeButton(p, name("prodej").constData(), QRect(496, top, 73, 25), QStringLiteral("Prodej"));
        prodej->setAccessibleDescription(caption);
        connect(prodej, &QPushButton::clicked, this, row.sellHandler);

        sklad_[c] = makeDisplay(p, name("sklad").constData(), QRect(584, top, 49, 21), called(inStock, caption));
        sklad_[c]->setText(QStringLiteral("0"));
    }
}

void TForm1::applyTabOrder()
{
    // The order in which Tab goes through the controls.
    static const char* const order[] = {
        "zeme2",
        "tavren2",
        "Ostvar2",
        "selmir2",
        "kordun2",
        "zak2",
        "credits",
        "uvert",
        "kup1",
        "kup2",
        "kup3",
        "cena1t",
        "cena2t",
        "cena3t",
        "prodej1",
        "prodej2",
        "prodej3",
        "cena4t",
        "prodej4",
        "kup4",
        "sklad1",
        "sklad2",
        "sklad3",
        "sklad4",
        "lodenakupbut",
        "vybavalodbut",
        "vybavazakladnabut",
        "kolik1",
        "kolik2",
        "kolik3",
        "kolik4",
        "Button18",
        "Button19",
        "Button20",
        "brisbut",
        "nomabut",
        "talvbut",
        "torbut",
        "papbut",
        "phasbut",
        "skrbut",
        "barbut",
        "trhbut",
        "garvbut",
        "flotbut",
        "stitbut",
        "zbranbut",
        "showdny",
        "prijemt",
        "muzes1",
        "muzes2",
        "muzes3",
        "muzes4",
        "vetsizakladna",
        "Button1",
    };
    QWidget* previous = nullptr;
    for (const char* name : order) {
        auto* widget = gameScreen_->findChild<QWidget*>(QLatin1String(name));
        Q_ASSERT(widget);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

bool TForm1::titleScreenUp() const
{
    return !start_->isHidden();
}

void TForm1::refreshDisplays()
{
    // Before the title's first frame the displays do not exist yet; there is
    // nothing to show then, as the game only starts with the click on the
    // title, which makes them first.
    if (!gameScreen_)
        return;
    const auto decimal = [](Int32 value) { return QString::number(value); };
    credits_->setText(decimal(state_.credits));
    uvert_->setText(decimal(state_.loanDue));
    prijemt_->setText(decimal(state_.dailyIncome));
    showdny_->setText(decimal(state_.day));
    for (Commodity c : kCommodities) {
        cena_[c]->setText(decimal(state_.price[c]));
        muzes_[c]->setText(decimal(state_.canBuy[c]));
        sklad_[c]->setText(decimal(state_.stock[c]));
    }
    plnsklad_->setText(decimal(totalCargo(state_)));
    plnsklad_->adjustSize();
    kapacitatext_->setText(QStringLiteral("/ ") + decimal(state_.capacity));
    kapacitatext_->adjustSize();
    if (const auto place = currentPlace(state_)) {
        const std::string_view caption = placeCaption(*place);
        lokalita_->setText(shownText(caption));
        lokalita_->adjustSize();
    }

    const Ship flown = currentShip(state_);
    for (const auto& [ship, picture] : ships_)
        picture->setVisible(ship == flown);
    phaser_->setVisible(state_.hasPhasers);
    torpedo_->setVisible(state_.hasTorpedoes);
    paprsek_->setVisible(state_.hasTractorBeam);
    skrys_->setVisible(state_.hasHideout);
    bar_->setVisible(state_.hasBar);
    trh_->setVisible(state_.hasMarket);
    garvon_->setVisible(state_.hasGuard);
    federace_->setVisible(state_.hasFederationOffice);
    stit_->setVisible(state_.hasShields);
    zbran_->setVisible(state_.hasBaseWeapons);
    image6_->setVisible(!state_.baseEnlarged);
    image2_->setVisible(state_.baseEnlarged);
    vykricnik_->setVisible(state_.smugglingRecord);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (about_)
        about_->hide();
    event->accept();
}

void TForm1::play(const TradeOutcome& outcome)
{
    switch (presentResult(outcome, this)) {
    case AfterBoxes::Redraw:
        refreshDisplays();
        break;
    case AfterBoxes::EndGame:
        close();
        break;
    case AfterBoxes::Nothing:
        break;
    }
}

void TForm1::travel(Place place)
{
    play(travelTo(state_, place, random_));
}

void TForm1::buy(Commodity c)
{
    play(buyGoods(state_, c, quantityText(kolik_[c])));
}

void TForm1::sell(Commodity c)
{
    play(sellGoods(state_, c, quantityText(kolik_[c])));
}

void TForm1::startClick()
{
    // A click quicker than the first frame's aftermath is still a start.
    buildGameScreen();
    const ActionResult result = newGame(state_, random_);
    // Hand the focus on before the title goes, so it never falls out of the window.
    gameScreen_->setEnabled(true);
    button1_->show();
    findChild<QWidget*>(QStringLiteral("zeme2"))->setFocus();
    start_->hide();
    play(result);
}

void TForm1::Button18Click()
{
    close();
}

void TForm1::Button19Click()
{
    showMinimized();
}

void TForm1::Button20Click()
{
    // Shown once; a second click neither opens another nor raises this one.
    if (about_ && !about_->isVisible())
        about_->show();
}

} // namespace velmora
