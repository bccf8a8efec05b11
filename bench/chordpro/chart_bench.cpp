#include "chordpro/chord_pro_parser.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The typical chart of the golden tests: about 3 KB with sections, comments, a tab block
// and a key change.
QString typicalChart()
{
    QFile file(QStringLiteral(STAGEQUIRE_SOURCE_DIR "/tests/chordpro/golden/charts/typical.cho"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("typical chart missing");
    return QString::fromUtf8(file.readAll());
}

// About 100 KB: the typical chart repeated.
QString largeChart()
{
    const QString typical = typicalChart();
    QString out;
    while (out.size() < 100 * 1024)
        out += typical;
    return out;
}

} // namespace

static void BM_ParseTypicalChart(benchmark::State &state)
{
    const QString text = typicalChart();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseChordProWithOffsets(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ParseTypicalChart)->Unit(benchmark::kMicrosecond);

static void BM_TransposeAndWriteTypicalChart(benchmark::State &state)
{
    const ChordProSong song = parseChordPro(typicalChart());
    for (auto _ : state)
        benchmark::DoNotOptimize(song.transpose(3).toChordPro());
}
BENCHMARK(BM_TransposeAndWriteTypicalChart)->Unit(benchmark::kMicrosecond);

static void BM_ParseLargeChart(benchmark::State &state)
{
    const QString text = largeChart();
    for (auto _ : state)
        benchmark::DoNotOptimize(parseChordProWithOffsets(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_ParseLargeChart)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
