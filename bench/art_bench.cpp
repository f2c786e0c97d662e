// What the title screen's art costs when the game starts, and what the same
// picture would cost if it were decoded from a PNG compiled in instead of
// rendered from its SVG. Rendering mirrors the game's own (frontend/artwork):
// load the SVG from the resources, draw it into a transparent ARGB32 image.
#include "frontend/art.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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
    return QSize(qRound(size.width() * dpr), qRound(size.height() * dpr));
}

const QSize kTitle(645, 585);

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
    const struct {
        const char* name;
        QSize size;
    } pictures[] = {{"header", {400, 60}}, {"corvane", {150, 112}}, {"base", {80, 70}}};
    for (auto _ : run) {
        for (const auto& picture : pictures) {
            QImage image = render(QString::fromLatin1(picture.name), picture.size);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_GameScreenArt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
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
