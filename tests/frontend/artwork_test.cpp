#include "frontend/art.h"
#include "frontend/svg_art.h"
#include "tests/testing/window_test_main.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QResource>
#include <QSvgRenderer>
#include <QTest>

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

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void everyPicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("onBlack");
        const auto row = [](const char* name, int w, int h, bool onBlack = true) {
            QTest::newRow(name) << QSize(w, h) << onBlack;
        };
        row("start", 645, 585);
        row("header", 400, 60);
        row("corvane", 150, 112);
        row("brisel", 150, 112);
        row("nomaro", 150, 112);
        row("talvessa", 150, 112);
        row("phaser", 50, 50);
        row("paprsek", 50, 50, false); // its beams reach the corners
        row("torpedo", 50, 50);
        row("skrys", 50, 50, false);
        row("base", 80, 70);
        row("base_enlarged", 80, 70);
        row("bar", 25, 25, false);
        row("trh", 25, 25);
        row("garvon", 25, 25, false);
        row("stit", 25, 25, false);
        row("federace", 24, 25, false);
        row("zbran", 25, 25);
        row("vykricnik", 10, 30);
        row("about", 130, 67);
        row("about_title", 294, 26, false);
        row("icon_brisel", 32, 32, false);
        row("icon_nomaro", 32, 32, false);
        row("icon_talvessa", 32, 32, false);
        row("app_icon", 256, 256, false);
    }

    void everyPicture()
    {
        QFETCH(QSize, size);
        QFETCH(bool, onBlack);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QString file = QStringLiteral(":/art/%1.svg").arg(name);
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QSvgRenderer renderer(file);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.defaultSize(), size);

        const QPixmap normal = renderArt(name, size, 1.0);
        QCOMPARE(normal.deviceIndependentSize().toSize(), size);
        const QImage image = normal.toImage();
        QVERIFY2(pixelsUnlikeTheCorner(image) > image.width() * image.height() / 50, "the picture is blank");
        if (onBlack)
            QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));

        // At 200 % the art is drawn anew at full resolution, not blown up.
        const QPixmap sharp = renderArt(name, size, 2.0);
        QCOMPARE(sharp.size(), size * 2);
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        QCOMPARE(sharp.deviceIndependentSize().toSize(), size);
        const QImage upscaled = image.scaled(size * 2).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(sharp.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) != upscaled);
    }

    void shipButtonIconsLeaveTheButtonFaceShowing()
    {
        for (const char* name : {"icon_brisel", "icon_nomaro", "icon_talvessa"}) {
            const QImage image = renderArt(QLatin1String(name), QSize(32, 32), 1.0).toImage();
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(31, 31)), 0);
        }
    }

    // The pictures rendered at build time must be the ones the SVG gives, or
    // the title would look different at 100 % and 200 % than at 150 %; and
    // the game must show the program's own bytes, neither decoded nor copied.
    void buildTimePicturesMatchTheirVectorArt()
    {
        const QRegularExpression pattern(QStringLiteral("^(\\w+)@(\\d+)x(\\d+)\\.(rgb32|argb32pm)$"));
        QStringList seen;
        for (QDirIterator it(QStringLiteral(":/prerendered")); it.hasNext();) {
            const QString path = it.next();
            const auto match = pattern.match(it.fileName());
            QVERIFY2(match.hasMatch(), qPrintable(path));
            const QString name = match.captured(1);
            const QSize pixels(match.captured(2).toInt(), match.captured(3).toInt());
            const bool opaque = match.captured(4) == QLatin1String("rgb32");
            const QResource resource(path);
            QCOMPARE(resource.size(), qint64(pixels.width()) * pixels.height() * 4);

            const QPixmap shown = renderArt(name, pixels, 1.0);
            const QImage image = shown.toImage();
            QCOMPARE(image.constBits(), resource.data());
            QCOMPARE(image.hasAlphaChannel(), !opaque);
            const QImage vector = renderSvgFile(QStringLiteral(":/art/%1.svg").arg(name), pixels);
            QCOMPARE(vector.size(), pixels);
            QVERIFY2(image.convertToFormat(QImage::Format_ARGB32_Premultiplied) == vector, qPrintable(path));
            seen << it.fileName();
        }
        seen.sort();
        QCOMPARE(seen,
            QStringList({QStringLiteral("app_icon@128x128.argb32pm"), QStringLiteral("app_icon@16x16.argb32pm"),
                QStringLiteral("app_icon@32x32.argb32pm"), QStringLiteral("app_icon@64x64.argb32pm"),
                QStringLiteral("start@1290x1170.rgb32"), QStringLiteral("start@645x585.rgb32")}));
    }

    // At 200 % the title is the 1290 x 1170 picture at a device pixel ratio
    // of 2, still the program's own bytes: giving it that ratio must not copy
    // it (6 MB).
    void theTitleAt200PercentIsNotCopied()
    {
        const QPixmap title = renderArt(QStringLiteral("start"), QSize(645, 585), 2.0);
        QCOMPARE(title.devicePixelRatio(), 2.0);
        QCOMPARE(title.toImage().constBits(), QResource(QStringLiteral(":/prerendered/start@1290x1170.rgb32")).data());
    }

    void theHeaderLetteringSurvivesItsClipping()
    {
        // The header control is 49 rows high; the art is 60.
        const QImage image = renderArt(QStringLiteral("header"), QSize(400, 60), 1.0).toImage();
        for (int y = 49; y < 60; ++y)
            for (int x = 0; x < 400; ++x)
                QVERIFY2(qGray(image.pixel(x, y)) < 16, qPrintable(QStringLiteral("lit at %1,%2").arg(x).arg(y)));
    }
};

VELMORA_WINDOW_TEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
