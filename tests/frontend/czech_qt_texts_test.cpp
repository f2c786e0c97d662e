// Qt's own texts (the context menus of the text boxes, the action names a
// screen reader is given) are Czech like the rest of the game, whatever the
// desktop's language: ctest runs this with LANG=C and with LANG=en_US.UTF-8.
#include "frontend/application.h"
#include "frontend/main_window.h"
#include "rules/game_state.h"
#include "rules/random.h"
#include "tests/testing/window_test_main.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace velmora;

class CzechQtTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Otherwise the case would prove nothing: a Czech desktop gets Czech
        // menus from Qt anyway, once the translation is loaded by locale.
        QVERIFY2(QLocale::system().language() != QLocale::Czech,
            qPrintable(QStringLiteral("run with an English desktop, not %1").arg(QLocale::system().name())));
        const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_cs.qm");
        if (!QFile::exists(catalogue))
            QSKIP(qPrintable(QStringLiteral("%1 is missing (Debian: qt6-translations-l10n): the game runs with "
                                            "Qt's menus in English")
                                 .arg(catalogue)));
        window_ = std::make_unique<TForm1>(state_, random_);
        window_->show();
        // Past the title: a disabled control offers a screen reader no actions.
        auto* start = window_->findChild<QAbstractButton*>(QStringLiteral("start"));
        QVERIFY(start);
        start->click();
    }

    void cleanupTestCase() { window_.reset(); }

    void contextMenus_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("quantity box") << QStringLiteral("kolik1")
                                      << QStringList {QStringLiteral("&Zpět"), QStringLiteral("&Znovu"),
                                             QStringLiteral("&Vyjmout"), QStringLiteral("&Kopírovat"),
                                             QStringLiteral("&Vložit"), QStringLiteral("Smazat"),
                                             QStringLiteral("Vybrat vše")};
        QTest::newRow("price display") << QStringLiteral("cena1t")
                                       << QStringList {QStringLiteral("&Kopírovat"), QStringLiteral("Vybrat vše")};
    }

    // The menu a right click opens is this one.
    void contextMenus()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, entries);
        auto* edit = window_->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QStringList shown;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                shown << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
        QCOMPARE(shown, entries);
    }

    void actionNamesForScreenReaders_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("czech");
        QTest::newRow("buy button") << QStringLiteral("kup1") << QAccessibleActionInterface::pressAction()
                                    << QStringLiteral("Stisknout");
        QTest::newRow("quantity box") << QStringLiteral("kolik1") << QAccessibleActionInterface::setFocusAction()
                                      << QStringLiteral("Nastavit zaměření");
    }

    void actionNamesForScreenReaders()
    {
        QFETCH(QString, control);
        QFETCH(QString, action);
        QFETCH(QString, czech);
        auto* widget = window_->findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible && accessible->actionInterface());
        QVERIFY(accessible->actionInterface()->actionNames().contains(action));
        QCOMPARE(accessible->actionInterface()->localizedActionName(action), czech);
    }

private:
    GameState state_;
    SeededRandom random_ {1};
    std::unique_ptr<TForm1> window_;
};

VELMORA_WINDOW_TEST_MAIN(CzechQtTextsTest)
#include "czech_qt_texts_test.moc"
