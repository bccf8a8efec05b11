#include "chart/chordpro/chord_pro_parser.h"
#include "fakes/virtual_clock.h"
#include "screen_models/chart/chart_content.h"
#include "screen_models/chart/chart_layout.h"
#include "screen_models/notes/note_fixtures.h"
#include "screen_models/notes/resolved_note.h"
#include "screens/chart/chord_pro_view.h"
#include "shell/theme/app_theme.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// About 8 KB, 120 rows, chords over most lines, a tab section.
ChordProSong longChart()
{
    QFile file(QStringLiteral(STAGEQUIRE_SOURCE_DIR "/tests/screens/chart/data/long_chart.cho"));
    file.open(QIODevice::ReadOnly);
    return parseChordPro(QString::fromUtf8(file.readAll()));
}

// A window holding one chart view, as the chart screens will.
struct BenchHost {
    explicit BenchHost(QSize size) : view(new ChordProView(clock, buildAppTheme(AppThemeChoice::backstage), &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(size);
        window.show();
        QApplication::processEvents();
    }

    ChordProViewArguments arguments(const ChordProSong &song) const
    {
        ChordProViewArguments a;
        a.song = song;
        a.padding = QMarginsF(16, 8, 16, 88);
        return a;
    }

    VirtualClock clock;
    QWidget window;
    ChordProView *view;
};

// The host transposes; the view rebuilds its rows and lays them out again.
void BM_ChartRebuildAfterTranspose(benchmark::State &state)
{
    BenchHost host(QSize(1600, 1000));
    const ChordProSong song = longChart();
    std::vector<ChordProSong> keys;
    for (int semitones = 0; semitones < 12; ++semitones)
        keys.push_back(song.transpose(semitones));
    int key = 0;
    for (auto _ : state) {
        host.view->setArguments(host.arguments(keys[std::size_t(++key % 12)]));
        benchmark::DoNotOptimize(host.view->chartLayout().flow.size);
    }
    state.counters["columns"] = host.view->chartLayout().flow.geometry.columnCount;
}
BENCHMARK(BM_ChartRebuildAfterTranspose)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A width change that changes the column count (at lyric size 10, three columns at 1600 and one
// at 1200): the rows are laid out again, not rebuilt.
void BM_ChartRelayoutAfterWidthChange(benchmark::State &state)
{
    BenchHost host(QSize(1600, 1000));
    ChordProViewArguments arguments = host.arguments(longChart());
    arguments.fontSize = 10;
    host.view->setArguments(arguments);
    const int widths[] = {1600, 1200};
    int columns[2] = {0, 0};
    int turn = 0;
    for (auto _ : state) {
        const int which = ++turn % 2;
        host.window.resize(widths[which], 1000);
        columns[which] = host.view->chartLayout().flow.geometry.columnCount;
    }
    state.counters["columns_at_1600"] = columns[0];
    state.counters["columns_at_1200"] = columns[1];
}
BENCHMARK(BM_ChartRelayoutAfterWidthChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The stage's fitting probe: the chart built and laid out headlessly at a new text size.
void BM_ChartHeadlessFitAtNewSize(benchmark::State &state)
{
    const ChordProSong song = longChart();
    const double sizes[] = {16, 20, 24, 28, 32, 36, 40};
    int turn = 0;
    bool fits = false;
    for (auto _ : state) {
        ChartSource source;
        source.song = song;
        const ChartContent content(source, ChartTextStyles::forLyricSize(sizes[++turn % 7]));
        ChartColumnFlow flow;
        fits = layOutChart(content, QSizeF(1600, 1000), QMarginsF(20, 8, 20, 108), flow).fits;
        benchmark::DoNotOptimize(fits);
    }
}
BENCHMARK(BM_ChartHeadlessFitAtNewSize)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 20 line notes spread over the chart, every third one a band note by another member.
std::vector<Note> twentyLineNotes(const ChordProSong &song)
{
    std::vector<Note> notes;
    const int lines = int(songLineFingerprints(song).size());
    for (int i = 0; i < 20; ++i) {
        const bool band = i % 3 == 0;
        notes.push_back(
            lineNote(QStringLiteral("n%1").arg(i), song, i * lines / 20, QStringLiteral("watch the bass for the break, %1").arg(i),
                     band ? QStringLiteral("sam") : QStringLiteral("me"), band ? NoteVisibility::Band : NoteVisibility::Private));
    }
    return notes;
}

// The 8 KB chart in two columns with 20 line notes, some rows with margin cards beside them and
// the wide ones with pins: the host sets a new key and the view builds and lays the chart out
// (the time); the columns it reports after the frame cause at most one further layout (the counters).
void BM_ChartBuildWithNotes(benchmark::State &state)
{
    BenchHost host(QSize(1400, 1200));
    const ChordProSong song = longChart();
    const std::vector<Note> notes = twentyLineNotes(song);
    std::vector<ChordProViewArguments> keys;
    for (int semitones = 0; semitones < 2; ++semitones) {
        ChordProViewArguments a = host.arguments(song.transpose(semitones));
        a.padding.reset(); // the chart view's own padding, as in the notes tests
        a.fontSize = 10;
        a.notes = resolveNotesForSong(notes, a.song, QStringLiteral("me"));
        a.onEditNote = [](const ResolvedNote &) {};
        a.authorLabelOf = [](const ResolvedNote &) { return std::optional<QString>(QStringLiteral("Sam")); };
        keys.push_back(std::move(a));
    }
    int key = 0;
    int mostLayouts = 0;
    const int first = host.view->layoutCount();
    for (auto _ : state) {
        const int before = host.view->layoutCount();
        host.view->setArguments(keys[std::size_t(++key % 2)]);
        // The columns come back after the frame; painting it is not the build's cost.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        mostLayouts = std::max(mostLayouts, host.view->layoutCount() - before);
    }
    state.counters["layouts_per_change"] = benchmark::Counter(host.view->layoutCount() - first, benchmark::Counter::kAvgIterations);
    const ChartCanvas &canvas = *host.view->canvas();
    int cards = 0;
    int pins = 0;
    for (int row = 0; row < canvas.rowCount(); ++row) {
        cards += int(canvas.cardsAt(row).size());
        pins += int(canvas.pinsAt(row).size());
    }
    state.counters["columns"] = host.view->chartLayout().flow.geometry.columnCount;
    state.counters["margin_cards"] = cards;
    state.counters["pins"] = pins;
    state.counters["most_layouts_per_change"] = mostLayouts;
}
BENCHMARK(BM_ChartBuildWithNotes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Painting one screen of the chart, for scale.
void BM_ChartPaintOneScreen(benchmark::State &state)
{
    BenchHost host(QSize(1600, 1000));
    host.view->setArguments(host.arguments(longChart()));
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        host.view->render(&painter);
    }
}
BENCHMARK(BM_ChartPaintOneScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
