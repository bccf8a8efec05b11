#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"

#include "run_benchmarks.h"
#include "support/event_loop.h"

#include <QGuiApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

namespace {

// A new name every round, so each round paints into the cache.
void BM_GeneratedArtIntoItsCache300Px(benchmark::State &state)
{
    GeneratedArtPixmaps pixmaps(ArtHues{210, 30});
    int round = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pixmaps.pixmapFor(QStringLiteral("Song %1|Artist").arg(++round), 300, 1.0));
}
// Repetitions report the median beside the mean.
BENCHMARK(BM_GeneratedArtIntoItsCache300Px)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The cached picture drawn, as a view repaints it.
void BM_GeneratedArtCachedDraw300Px(benchmark::State &state)
{
    GeneratedArtPixmaps pixmaps(ArtHues{210, 30});
    QImage target(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    pixmaps.pixmapFor(QStringLiteral("Night Drive|The Lanterns"), 300, 1.0);
    for (auto _ : state)
        painter.drawPixmap(0, 0, pixmaps.pixmapFor(QStringLiteral("Night Drive|The Lanterns"), 300, 1.0));
}
BENCHMARK(BM_GeneratedArtCachedDraw300Px)->Unit(benchmark::kMicrosecond);

QByteArray photoJpeg640()
{
    QImage image(640, 640, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(85);
    writer.write(image);
    return bytes;
}

// A 640 x 640 cover decoded at a 190 px tile's width, on the worker, awaited.
void BM_JpegDecode640At190Px(benchmark::State &state)
{
    const QByteArray jpeg = photoJpeg640();
    for (auto _ : state) {
        std::optional<QImage> image = awaitTask(decodeArtwork(jpeg, 190));
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_JpegDecode640At190Px)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
