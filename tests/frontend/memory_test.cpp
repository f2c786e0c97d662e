// Resident memory over a long play: after warm-up, thousands more message
// boxes and trips must not make the game any bigger. Each box is a new window
// with new widgets, so anything that keeps a little of each one (a style's
// picture cache keyed by a palette that is new every time, say) adds up here.
#include "frontend/application.h"
#include "test_support.h"

#include <QApplication>
#include <QPixmapCache>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <string>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace velmora;
using velmora::testing::Game;

namespace {

// Resident size in KiB, after handing the allocator's free pages back so that
// only memory still in use is counted.
long residentKiB()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Presses Enter in every message box as soon as its button has been painted
// (the paint is where a style's pictures are made and cached), without
// waiting for a timer, so that thousands of boxes take seconds.
class InstantAnswer : public QObject {
public:
    InstantAnswer() { qApp->installEventFilter(this); }
    ~InstantAnswer() override { qApp->removeEventFilter(this); }
    int boxes = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* box = qobject_cast<GameMessageBox*>(static_cast<QWidget*>(watched)->window());
        if (box && watched->objectName() == QLatin1String("ok") && box != answered_) {
            answered_ = box;
            ++boxes;
            QMetaObject::invokeMethod(
                box, [box] { QTest::keyClick(box, Qt::Key_Return); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<GameMessageBox> answered_;
};

} // namespace

class MemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setUpApplication(); }
    // Each case starts with the style's picture cache empty, so it sees its
    // own growth.
    void init() { QPixmapCache::clear(); }

    void residentMemoryStaysFlat_data()
    {
        QTest::addColumn<bool>("trips");
        QTest::newRow("boxes at the place the player is at") << false;
        QTest::newRow("trips, each with an event") << true;
    }

    void residentMemoryStaysFlat()
    {
        QFETCH(bool, trips);
        Game game;
        game.start(30000);
        InstantAnswer answer;
        int played = 0;
        const auto play = [&](int count) {
            for (int i = 0; i < count; ++i, ++played) {
                if (!trips) {
                    game.click("zeme2"); // "Právě jste na Zemi !"
                    continue;
                }
                // Pirates, a ship in distress, a search without contraband:
                // a message each, and none costs money, so the game goes on.
                static constexpr Int32 events[] = {0, 2, 3};
                game.random.pushTrip(events[played % 3]);
                game.click(played % 2 ? "tavren2" : "Ostvar2");
            }
        };

        play(1000); // warm-up: caches fill, fonts load
        const long warm = residentKiB();
        play(3000);
        const long after = residentKiB();
        QCOMPARE(answer.boxes, 4000);
        QVERIFY(!game.random.unexpected);
        QVERIFY(game.window->isVisible());

        const long growth = after - warm;
        std::printf("resident %ld KiB after 1000, %ld KiB after 4000: %+ld KiB per 1000\n", warm, after, growth / 3);
        // A few hundred KiB of noise (allocator pages, font glyphs first met)
        // is allowed; the growth that was mended here was 550 KiB per 1000
        // boxes and 12 MiB per 1000 trips.
        QVERIFY2(growth < 1024, qPrintable(QStringLiteral("grew by %1 KiB over 3000").arg(growth)));
    }
};

QTEST_MAIN(MemoryTest)
#include "memory_test.moc"
