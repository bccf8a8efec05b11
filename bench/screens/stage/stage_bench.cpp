#include "chart/chordpro/chord_pro_parser.h"
#include "data/db/app_database.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "run_benchmarks.h"
#include "screen_models/stage/auto_fit_probe.h"
#include "screen_models/stage/performance_text_fit_controller.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/stage/performance_screen.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

// About 8 KB, 120 rows, chords over most lines, a tab section.
QString longChartText()
{
    QFile file(QStringLiteral(STAGEQUIRE_SOURCE_DIR "/tests/screens/chart/data/long_chart.cho"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The window with the keyboard joined to it and an in-memory library, as the application runs it.
struct StageHost {
    StageHost()
    {
        root.resize(1280, 800);
        root.show();
        QApplication::setActiveWindow(&root);
        const QString band = awaitTask(repositories.bands().create(QStringLiteral("Band"), QStringLiteral("LOCAL1"), QStringLiteral("u"))).id();
        NewSong song{.bandId = band,
                     .updatedBy = QStringLiteral("u"),
                     .details = {.title = QStringLiteral("Long"), .artist = QStringLiteral("Artist")}};
        song.details.chordproBody = longChartText();
        const Song created = awaitTask(repositories.songs().create(song));
        PerformanceScreen::Services services{
            ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()}, root.messages(), clock, repositories};
        stage = new PerformanceScreen(PerformanceArguments{created, std::nullopt, {}}, std::move(services));
        root.pages().push(Route{QStringLiteral("stage"), RouteKind::page, stage});
        stage->setFocus();
        settle();
        clock.advance(StageFitScheduler::kResizeDebounce);
        settle();
    }
    // The stage goes before the keyboard it registered its help with.
    ~StageHost()
    {
        root.pages().remove(stage);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root{clock};
    ShellKeyboard keyboard{root, keys};
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    PerformanceScreen *stage = nullptr;
};

// Page Down at the window, through the app's key filter and dispatcher, to the first frame of the
// turn painted: one frame of the turn's animation moves the chart, which is then drawn.
void BM_StagePageTurnToFirstFrame(benchmark::State &state)
{
    StageHost host;
    ChordProView *chart = host.stage->chartView();
    QScrollBar *bar = chart->verticalScrollBar();
    QImage frame(chart->size() * chart->devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(chart->devicePixelRatio());
    int moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.clock.advance(300ms);
        bar->setValue(0);
        StageHost::settle();
        state.ResumeTiming();
        QTest::keyClick(host.root.windowHandle(), Qt::Key_PageDown);
        host.clock.advance(17ms);
        QPainter painter(&frame);
        chart->render(&painter);
        painter.end();
        moved += bar->value() > 0 ? 1 : 0;
    }
    state.counters["scroll_max"] = bar->maximum();
    state.counters["turns_that_moved"] = moved;
}
BENCHMARK(BM_StagePageTurnToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One automatic fit of the 8 KB chart in a 1920 × 1080 chart area over all its candidate sizes:
// the bisection from the baseline up to 40, and the escape below it when even that is too big.
void BM_StageAutoFit1080(benchmark::State &state)
{
    FakeSettingsRepository settings;
    VirtualClock clock;
    StageChartLook look;
    look.source.song = parseChordPro(longChartText());
    const QSizeF area(1920, 1080);
    int probes = 0;
    double size = 0;
    for (auto _ : state) {
        PerformanceTextFitController fit(settings, clock, [] {});
        awaitTask(fit.loadFor(QStringLiteral("song")));
        const AutoFitProbe probe(look, area);
        fit.resolveAuto(
            [&probe, &probes](double candidate) {
                ++probes;
                return probe(candidate);
            },
            area, stageFitInputs(look));
        size = fit.shownSize();
    }
    state.counters["size"] = size;
    state.counters["probes_per_fit"] = benchmark::Counter(probes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StageAutoFit1080)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
