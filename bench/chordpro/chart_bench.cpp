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

// Parses once per iteration while the previous result is still alive. In the application the
// heap holds live data above a parse's freed blocks; in an otherwise empty benchmark heap, glibc
// would hand the whole chart's memory back to the system on each iteration and time that instead.
void parseRepeatedly(benchmark::State &state, const QString &text)
{
    ChordProParse previous = parseChordProWithOffsets(text);
    for (auto _ : state) {
        ChordProParse next = parseChordProWithOffsets(text);
        benchmark::DoNotOptimize(next);
        std::swap(previous, next);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

} // namespace

static void BM_ParseTypicalChart(benchmark::State &state)
{
    parseRepeatedly(state, typicalChart());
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
    parseRepeatedly(state, largeChart());
}
BENCHMARK(BM_ParseLargeChart)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
