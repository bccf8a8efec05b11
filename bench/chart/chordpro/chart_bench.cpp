#include "chart/chordpro/chord_pro_parser.h"
#include "common/memory_reuse.h"
#include "run_benchmarks.h"

#include <QFile>
#include <QList>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

namespace {

// The typical chart of the golden tests: about 2.9 KB with sections, comments, a tab block
// and a key change.
QString typicalChart()
{
    QFile file(QStringLiteral(STAGEQUIRE_SOURCE_DIR "/tests/chart/chordpro/golden/charts/typical.cho"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("typical chart missing");
    return QString::fromUtf8(file.readAll());
}

// The typical chart repeated up to the given size, or cut at a line end below it.
QString chartOfSize(qsizetype size)
{
    const QString typical = typicalChart();
    QString out;
    while (out.size() < size)
        out += typical;
    return out.left(out.lastIndexOf(u'\n', size - 1) + 1);
}

// About 100 KB: the typical chart repeated.
QString largeChart()
{
    return chartOfSize(100 * 1024);
}

// The charts of the size table: small (1 KB), typical (2.9 KB), large (30 KB), huge (150 KB).
QString sizedChart(int which)
{
    switch (which) {
    case 0: return chartOfSize(1024);
    case 1: return typicalChart();
    case 2: return chartOfSize(30 * 1024);
    default: return chartOfSize(150 * 1024);
    }
}

void sizeArguments(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("small0_typical1_large2_huge3");
    for (int which = 0; which < 4; ++which)
        benchmark->Arg(which);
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

// Bytes the heap hands out at the moment, mapped chunks included.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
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

// Parse against the simplest allocating pass over the same lines (BM_SplitAndCopyLines): their
// bytes per second side by side give the ratio.
static void BM_Parse(benchmark::State &state)
{
    parseRepeatedly(state, sizedChart(int(state.range(0))));
}
BENCHMARK(BM_Parse)->Apply(sizeArguments)->Unit(benchmark::kMicrosecond);

// The reference pass: the text split into lines, each line copied into a QString of its own.
static void BM_SplitAndCopyLines(benchmark::State &state)
{
    const QString text = sizedChart(int(state.range(0)));
    QList<QString> previous;
    for (auto _ : state) {
        QList<QString> lines;
        qsizetype start = 0;
        for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', start)) {
            lines.append(QStringView(text).mid(start, end - start).toString());
            start = end + 1;
        }
        if (start < text.size())
            lines.append(QStringView(text).mid(start).toString());
        benchmark::DoNotOptimize(lines);
        std::swap(previous, lines);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_SplitAndCopyLines)->Apply(sizeArguments)->Unit(benchmark::kMicrosecond);

// A library of 1,000 charts of about 2.7 KB, all different, parsed and kept alive as the song
// list keeps them; the time per chart is the counter.
static void BM_ParseLibraryKeptAlive(benchmark::State &state)
{
    constexpr int kCharts = 1000;
    const QString body = chartOfSize(2700 - 40);
    QList<QString> library;
    for (int i = 0; i < kCharts; ++i)
        library.append(QStringLiteral("{title: Song %1}\n").arg(i) + body);
    std::vector<ChordProSong> previous;
    for (auto _ : state) {
        std::vector<ChordProSong> songs;
        songs.reserve(kCharts);
        for (const QString &text : library)
            songs.push_back(parseChordPro(text));
        benchmark::DoNotOptimize(songs);
        state.PauseTiming();
        std::swap(previous, songs);
        songs.clear();
        state.ResumeTiming();
    }
    // Seconds per chart, shown with an SI prefix ("13.5u" is 13.5 us).
    state.counters["per_chart"] =
        benchmark::Counter(kCharts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseLibraryKeptAlive)->Unit(benchmark::kMillisecond);

// Heap taken by the model of a chart of 10,000 short lines, per line.
static void BM_ModelMemoryOfShortLines(benchmark::State &state)
{
    static const char16_t *kLines[] = {u"[G]Hold on to me", u"[C]la la la", u"[D]Oh my", u"Short line", u"[Am]Go"};
    constexpr int kLineCount = 10000;
    QString text;
    for (int i = 0; i < kLineCount; ++i) {
        text += QStringView(kLines[i % std::size(kLines)]);
        text += u'\n';
    }
    double bytesPerLine = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        const ChordProSong song = parseChordPro(text);
        bytesPerLine = double(heapInUse() - before) / kLineCount;
        benchmark::DoNotOptimize(song);
    }
    state.counters["bytes_per_line"] = bytesPerLine;
}
BENCHMARK(BM_ModelMemoryOfShortLines)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // As the application does at start-up.
    keepFreedMemoryForReuse();
    return runBenchmarks(argc, argv);
}
