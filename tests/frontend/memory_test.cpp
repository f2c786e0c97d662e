// Resident memory over a long play: after warm-up, thousands more message
// boxes and trips must not make the game any bigger. Each box is a new window
// with new widgets, so anything that keeps a little of each one (a style's
// picture cache keyed by a palette that is new every time, say) adds up here.
#include "frontend/application.h"
#include "tests/testing/box_answerer.h"
#include "tests/testing/resident.h"
#include "tests/testing/scripted_game.h"
#include "tests/testing/window_test_main.h"

#include <QApplication>
#include <QPixmapCache>
#include <QTest>

#include <cstdio>

using namespace velmora;
using namespace velmora::testing;

class MemoryTest : public QObject {
    Q_OBJECT

private slots:
    // Each case starts with the style's picture cache empty, so it sees its
    // own growth.
    void init() { QPixmapCache::clear(); }

    void residentMemoryStaysFlat_data()
    {
        QTest::addColumn<LongPlay>("kind");
        QTest::newRow("boxes at the place the player is at") << LongPlay::Boxes;
        QTest::newRow("trips, each with an event") << LongPlay::Trips;
    }

    void residentMemoryStaysFlat()
    {
        QFETCH(LongPlay, kind);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer holds freed memory back on purpose; resident size says nothing here");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("AddressSanitizer holds freed memory back on purpose; resident size says nothing here");
#endif
#endif
        Game game;
        game.start(30000);
        BoxAnswerer answer(BoxAnswerer::Way::Enter, BoxAnswerer::Record::CountOnly);
        const auto play = [&](int count) { playOn(game, kind, count); };

        play(1000); // warm-up: caches fill, fonts load
        const long warm = residentKiB();
        const long long warmHeap = heapInUseBytes();
        play(3000);
        const long after = residentKiB();
        const long long afterHeap = heapInUseBytes();
        QCOMPARE(answer.answered, 4000);
        QVERIFY(!game.random.drewUnexpectedly());
        QVERIFY(game.window->isVisible());

        const long growth = after - warm;
        std::printf("resident %ld KiB after 1000, %ld KiB after 4000: %+ld KiB per 1000\n", warm, after, growth / 3);
        // A few hundred KiB of noise (allocator pages, font glyphs first met)
        // is allowed; a box that leaves its button's pictures behind in the
        // pixmap cache (see setUpApplication) passes the MiB many times over.
        QVERIFY2(growth < 1024, qPrintable(QStringLiteral("grew by %1 KiB over 3000").arg(growth)));

        // The allocator's own count moves by the byte, so it sees what pages
        // hide: anything kept per box or per trip beyond some 16 bytes (a
        // scripted game that kept the bound of each of a trip's five draws
        // would keep 20 bytes a trip).
        // Warm, the window moves it by a few KiB over 3000.
        if (warmHeap < 0)
            return;
        const long long heapGrowth = afterHeap - warmHeap;
        std::printf("heap %lld bytes after 1000, %lld after 4000: %+lld bytes per box or trip\n", warmHeap, afterHeap,
            heapGrowth / 3000);
        constexpr long long kHeapNoise = 48 * 1024;
        QVERIFY2(
            heapGrowth < kHeapNoise, qPrintable(QStringLiteral("heap grew by %1 bytes over 3000").arg(heapGrowth)));
    }
};

VELMORA_WINDOW_TEST_MAIN(MemoryTest)
#include "memory_test.moc"
