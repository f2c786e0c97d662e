#include "art/art.h"
#include "art/svg_art.h"
#include "frontend/picture_widgets.h"
#include "tests/testing/scripted_game.h"
#include "tests/testing/window_test_main.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QResource>
#include <QSvgRenderer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace velmora;

namespace {

// How many pixels differ from the top-left corner: a blank picture has none.
int pixelsUnlikeTheCorner(const QImage& image)
{
    const QRgb corner = image.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != corner;
    return count;
}

// Peak signal-to-noise ratio of two pictures of the same size over their
// colour channels, in decibels: the higher, the closer.
double psnr(const QImage& a, const QImage& b)
{
    const QImage one = a.convertToFormat(QImage::Format_RGB32);
    const QImage other = b.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb p = one.pixel(x, y);
            const QRgb q = other.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                squares += d * d;
        }
    const double mean = squares / (3.0 * one.width() * one.height());
    return 10 * std::log10(255.0 * 255.0 / mean);
}

// The largest difference of two pictures of the same size in any channel of
// any pixel, alpha included.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                largest = std::max(largest, std::abs(d));
        }
    return largest;
}

const art::Picture* pictureNamed(const QString& name)
{
    for (const art::Picture& picture : art::everyPicture)
        if (name == QLatin1String(picture.name))
            return &picture;
    return nullptr;
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(prerendered); }

    void everyPicture_data()
    {
        QTest::addColumn<bool>("onBlack");
        // These leave their corners to what lies beneath, or reach them.
        const QStringList notOnBlack {QStringLiteral("paprsek"), QStringLiteral("skrys"), QStringLiteral("bar"),
            QStringLiteral("garvon"), QStringLiteral("stit"), QStringLiteral("federace"), QStringLiteral("about_title"),
            QStringLiteral("icon_brisel"), QStringLiteral("icon_nomaro"), QStringLiteral("icon_talvessa"),
            QStringLiteral("app_icon")};
        for (const art::Picture& picture : art::everyPicture)
            QTest::newRow(picture.name) << !notOnBlack.contains(QLatin1String(picture.name));
    }

    // The catalogue's size is the SVG's own, and every picture draws.
    void everyPicture()
    {
        QFETCH(bool, onBlack);
        const art::Picture& picture = *pictureNamed(QString::fromLatin1(QTest::currentDataTag()));
        const QSize size = picture.size;
        const QString file = QStringLiteral(":/art/%1.svg").arg(QLatin1String(picture.name));
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QSvgRenderer renderer(file);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.defaultSize(), size);

        const QPixmap normal = renderArt(picture, 1.0);
        QCOMPARE(normal.deviceIndependentSize().toSize(), size);
        const QImage image = normal.toImage();
        QVERIFY2(pixelsUnlikeTheCorner(image) > image.width() * image.height() / 50, "the picture is blank");
        if (onBlack)
            QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));

        // At 200 % the art is drawn anew at full resolution, not blown up.
        const QPixmap sharp = renderArt(picture, 2.0);
        QCOMPARE(sharp.size(), size * 2);
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        QCOMPARE(sharp.deviceIndependentSize().toSize(), size);
        const QImage upscaled = image.scaled(size * 2).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(sharp.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) != upscaled);
    }

    // Every SVG in the program is in the catalogue, so none goes without a size.
    void everySvgIsCatalogued()
    {
        for (QDirIterator it(QStringLiteral(":/art")); it.hasNext();) {
            it.next();
            QVERIFY2(pictureNamed(it.fileInfo().completeBaseName()), qPrintable(it.fileName()));
        }
    }

    void shipButtonIconsLeaveTheButtonFaceShowing()
    {
        for (const art::Picture& icon : {art::iconBrisel, art::iconNomaro, art::iconTalvessa}) {
            const QImage image = renderArt(icon, 1.0).toImage();
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(icon.size.width() - 1, icon.size.height() - 1)), 0);
        }
    }

    // The pictures rendered at build time must be the ones the SVG gives, or
    // the title would look different at 100 % and 200 % than at 150 %; and
    // the game must show the program's own bytes, neither decoded nor copied.
    // The program holds exactly what the catalogue names. A renderer built
    // by this build draws as this machine does, pixel for pixel; one built
    // apart (a cross build's, for the machine that builds) rounds as its own
    // machine's Qt does, a step or two in a channel, where another picture
    // or swapped channels differ by far more.
    void buildTimePicturesMatchTheirVectorArt()
    {
#ifdef VELMORA_RENDERER_BUILT_APART
        const int rounding = 2;
#else
        const int rounding = 0;
#endif
        QStringList named;
        for (const art::Prerendered& entry : art::prerendered) {
            const QString path = prerenderedPath(entry);
            named << path;
            const QResource resource(path);
            QVERIFY2(resource.isValid(), qPrintable(path));
            QCOMPARE(resource.size(), qint64(entry.pixels.width()) * entry.pixels.height() * 4);

            const int drawn = svgPicturesDrawn();
            const QPixmap shown = renderArt(entry.picture, entry.pixels, 1.0);
            QCOMPARE(svgPicturesDrawn(), drawn);
            const QImage image = shown.toImage();
            QCOMPARE(image.constBits(), resource.data());
            QVERIFY(!image.hasAlphaChannel());
            const QImage vector
                = renderSvgFile(QStringLiteral(":/art/%1.svg").arg(QLatin1String(entry.picture.name)), entry.pixels);
            QCOMPARE(vector.size(), entry.pixels);
            const int largest = largestDifference(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), vector);
            qInfo("%s: the SVG drawn here differs by at most %d in a channel", qPrintable(path), largest);
            QVERIFY2(largest <= rounding, qPrintable(path));
        }
        QStringList held;
        for (QDirIterator it(QStringLiteral(":/prerendered")); it.hasNext();)
            held << it.next();
        held.sort();
        named.sort();
        QCOMPARE(held, named);
    }

    // At 200 % the title is the 1290 x 1170 picture at a device pixel ratio
    // of 2, still the program's own bytes: giving it that ratio must not copy
    // it (6 MB).
    void theTitleAt200PercentIsNotCopied()
    {
        const QPixmap title = renderArt(art::title, 2.0);
        QCOMPARE(title.devicePixelRatio(), 2.0);
        const art::Prerendered atTwice {art::title, art::pixelSize(art::title.size, 2.0)};
        QCOMPARE(title.toImage().constBits(), QResource(prerenderedPath(atTwice)).data());
    }

    // Between 100 % and 200 % the title is scaled down from the 200 %
    // pixels, with no SVG drawn: as close to the SVG drawn at that size as
    // the eye can tell (over 35 dB), and much closer than the 100 % pixels
    // blown up, which would look blurred.
    void theTitleBetweenTheScalesIsScaledDownSharply_data()
    {
        QTest::addColumn<qreal>("dpr");
        for (qreal dpr : {1.1, 1.25, 4.0 / 3.0, 1.5, 1.75})
            QTest::addRow("%d %%", qRound(dpr * 100)) << dpr;
    }

    void theTitleBetweenTheScalesIsScaledDownSharply()
    {
        QFETCH(qreal, dpr);
        const QSize pixels = art::pixelSize(art::title.size, dpr);
        const int drawn = svgPicturesDrawn();
        const QPixmap title = renderArt(art::title, dpr);
        QCOMPARE(svgPicturesDrawn(), drawn);
        QCOMPARE(title.size(), pixels);
        QCOMPARE(title.devicePixelRatio(), dpr);
        QVERIFY(!title.hasAlphaChannel());

        const QImage vector = renderSvgFile(QStringLiteral(":/art/start.svg"), pixels);
        const double scaledDown = psnr(title.toImage(), vector);
        const double blownUp
            = psnr(renderArt(art::title, 1.0).toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                vector);
        QVERIFY2(scaledDown > 35, qPrintable(QString::number(scaledDown)));
        QVERIFY2(scaledDown > blownUp + 3, qPrintable(QStringLiteral("%1 against %2").arg(scaledDown).arg(blownUp)));
    }

    // The window icon names the sizes Qt hands the window manager, and
    // comes at each of them as the SVG draws it there, not blown up from a
    // smaller one nor cut from a larger one.
    void theWindowIconComesAtEverySizeItNames()
    {
        const QIcon icon = windowIcon();
        const QList<QSize> sizes = icon.availableSizes();
        QCOMPARE(sizes, QList<QSize>({{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
        for (const QSize& size : sizes) {
            const QImage image = icon.pixmap(size, 1.0).toImage();
            QCOMPARE(image.size(), size);
            QCOMPARE(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                renderSvgFile(QStringLiteral(":/art/app_icon.svg"), size));
        }
    }

    void noPictureLosesArtToItsControl()
    {
        // A picture is drawn at its own size from its control's top-left
        // corner. Where the control is smaller, what it cuts off must be
        // black (the header: 49 rows of 60), except the ship equipment's
        // icons, whose plate and beams run to the square's edge and lose its
        // last row and column to their 49 x 49 controls, and no more.
        const QStringList edgeToEdge {
            QStringLiteral("phaser"), QStringLiteral("paprsek"), QStringLiteral("torpedo"), QStringLiteral("skrys")};
        testing::Game game;
        const QList<Picture*> pictures = game.window->findChildren<Picture*>() + game.about->findChildren<Picture*>();
        QVERIFY(!pictures.isEmpty());
        QStringList cut;
        for (const Picture* picture : pictures) {
            const QImage image = renderArt(picture->art(), 1.0).toImage();
            if (edgeToEdge.contains(picture->objectName())) {
                if (picture->width() < image.width() - 1 || picture->height() < image.height() - 1)
                    cut << picture->objectName() + QStringLiteral(" (more than its last row and column)");
                continue;
            }
            int lit = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    const bool beyond = x >= picture->width() || y >= picture->height();
                    lit += beyond && qGray(pixel) >= 16 && qAlpha(pixel) >= 16;
                }
            if (lit)
                cut << QStringLiteral("%1 (%2 lit pixels)").arg(picture->objectName()).arg(lit);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }
};

VELMORA_WINDOW_TEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
