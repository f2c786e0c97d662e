// What the title screen's art costs when the game starts, and what the same
// picture would cost if it were decoded from a PNG compiled in instead of
// rendered from its SVG, and what the game's own way costs at the scales it
// has no prerendered pixels for (scaled down from the nearest larger).
// Rendering mirrors the game's own (art/svg_art.cpp): load the SVG from the
// resources, draw it into a transparent ARGB32 image.
#include "art/art.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

namespace {

QImage render(const QString& name, QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/art/%1.svg").arg(name));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

QSize scaled(QSize size, qreal dpr)
{
    return velmora::art::pixelSize(size, dpr);
}

const QSize kTitle = velmora::art::title.size;

void BM_TitleSvgParse(benchmark::State& run)
{
    for (auto _ : run) {
        QSvgRenderer renderer(QStringLiteral(":/art/start.svg"));
        benchmark::DoNotOptimize(renderer.isValid());
    }
}
BENCHMARK(BM_TitleSvgParse)->Unit(benchmark::kMillisecond);

void BM_TitleSvgRender(benchmark::State& run)
{
    const qreal dpr = static_cast<qreal>(run.range(0));
    for (auto _ : run) {
        QImage image = render(QStringLiteral("start"), scaled(kTitle, dpr));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TitleSvgRender)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The title as the game draws it, at a scale in percent: the prerendered
// pixels as they are at 100 % and 200 %, scaled down from the 200 % ones at
// any scale between.
void BM_TitleAsShown(benchmark::State& run)
{
    const qreal dpr = static_cast<qreal>(run.range(0)) / 100;
    for (auto _ : run) {
        QPixmapCache::clear();
        QPixmap title = velmora::renderArt(velmora::art::title, dpr);
        benchmark::DoNotOptimize(title.cacheKey());
    }
}
BENCHMARK(BM_TitleAsShown)
    ->Arg(100)
    ->Arg(110)
    ->Arg(125)
    ->Arg(133)
    ->Arg(150)
    ->Arg(175)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond);

// Arguments: device pixel ratio, and 1 when the PNG is stored without alpha
// (the title screen is opaque, so nothing would be lost).
void BM_TitlePngDecode(benchmark::State& run)
{
    const qreal dpr = static_cast<qreal>(run.range(0));
    const bool opaque = run.range(1) != 0;
    QByteArray png;
    {
        QImage image = render(QStringLiteral("start"), scaled(kTitle, dpr));
        if (opaque)
            image = image.convertToFormat(QImage::Format_RGB32);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    for (auto _ : run) {
        QImage image = QImage::fromData(png, "PNG");
        benchmark::DoNotOptimize(image.constBits());
    }
    run.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_TitlePngDecode)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// The window icon: when the window is shown, Qt on X11 asks a scalable icon
// for four sizes (16, 32, 64 and 128 pixels), each rendered from the SVG.
constexpr int kIconSides[] = {16, 32, 64, 128};

void BM_WindowIconSizes(benchmark::State& run)
{
    for (auto _ : run) {
        for (int side : kIconSides) {
            QImage image = render(QStringLiteral("app_icon"), QSize(side, side));
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_WindowIconSizes)->Unit(benchmark::kMillisecond);

// The same four sizes from one parse of the SVG: what parsing costs of it.
void BM_WindowIconSizesParsedOnce(benchmark::State& run)
{
    for (auto _ : run) {
        QSvgRenderer renderer(QStringLiteral(":/art/app_icon.svg"));
        for (int side : kIconSides) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, side, side));
            painter.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_WindowIconSizesParsedOnce)->Unit(benchmark::kMillisecond);

// The pictures the game screen shows at the first click after the title
// (the rest appear only once bought), at the size the game draws them.
void BM_GameScreenArt(benchmark::State& run)
{
    using namespace velmora::art;
    for (auto _ : run) {
        for (const Picture& picture : {header, corvane, base}) {
            QImage image = render(QString::fromLatin1(picture.name), picture.size);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_GameScreenArt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(prerendered);
    // Nothing is shown; the offscreen platform gives QPainter all it needs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
