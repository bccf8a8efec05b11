#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/note_anchor.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/note_repository.h"
#include "data/repository/settings_repository.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "fakes/recording_song_local_edit.h"
#include "iteration_times.h"
#include "screen_models/chart_view/chart_text_size.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/chart_view/chart_view_screen.h"
#include "seeded_library.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "support/event_loop.h"
#include "support/pdf_chart_attachments.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

constexpr int kNotes = 20;
constexpr int kStoredTextSize = 24;

// About 8 KB, 120 rows, chords over most lines, a tab section.
QString longChartText()
{
    QFile file(QStringLiteral(STAGEQUIRE_SOURCE_DIR "/tests/screens/chart/data/long_chart.cho"));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// The shell at 1400 x 900 over the 10,000-song library file, with the 8 KB chart added to the band
// with 20 line notes spread over it (every third one a band note) and a stored text size, so that
// the page's first frame shows the chart at its size with its notes placed.
struct ChartPageBench {
    SeededLibrary library{0};
    Clock &clock = library.clock;
    LocalIdentity identity;
    SqliteRepositories repositories{*library.database, clock, identity};
    AppKeyFilter keys;
    AppRoot root{clock};
    ShellKeyboard keyboard{root, keys};
    RecordingSongLocalEdit localEdit{repositories.songs()};
    PdfChartAttachments pdfCharts{repositories};
    Song song = Song({});

    ChartPageBench()
    {
        const QString member = identity.updatedBy();
        awaitTask(repositories.bands().create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), member, QStringLiteral("band")));
        NewSong added{.bandId = QStringLiteral("band"),
                      .updatedBy = member,
                      .details = {.title = QStringLiteral("Long"), .artist = QStringLiteral("Artist")}};
        added.details.chordproBody = longChartText();
        added.details.songKey = QStringLiteral("G");
        song = awaitTask(repositories.songs().create(added));
        const QStringList lines = songLineFingerprints(parseChordPro(song.chordproBody()));
        for (int i = 0; i < kNotes; ++i) {
            const int line = int(i * lines.size() / kNotes);
            const NoteAnchor anchor = anchorForLine(lines, line);
            NewNote note{song.bandId(), QStringLiteral("watch the bass for the break, %1").arg(i), member, song.id(), member};
            note.visibility = i % 3 == 0 ? NoteVisibility::Band : NoteVisibility::Private;
            note.lineAnchor = line;
            note.anchorText = anchor.fingerprint;
            note.anchorOccurrence = anchor.occurrence;
            awaitTask(repositories.notes().create(std::move(note)));
        }
        awaitTask(repositories.settings().setInt(QString::fromLatin1(ChartTextSize::kSettingKey), kStoredTextSize));
        root.resize(1400, 900);
        root.show();
        QApplication::setActiveWindow(&root);
        (void)QTest::qWaitForWindowActive(&root);
    }

    ~ChartPageBench()
    {
        while (root.pages().top() != nullptr)
            root.pages().remove(root.pages().top()->widget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ChartViewScreen *push()
    {
        auto *page = new ChartViewScreen(
            ChartViewArguments{song, std::nullopt, std::nullopt},
            ChartViewScreen::Services{ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()},
                                      root.messages(), root.pages(), clock, repositories, localEdit, identity, nullptr,
                                      buildAppTheme(AppThemeChoice::backstage), nullptr, std::nullopt, ChartViewSeams{}, nullptr, {},
                                      pdfCharts.services(&keys)});
        root.pages().push(Route{page->objectName(), RouteKind::page, page});
        page->setFocus();
        return page;
    }

    // The stored size applied and every note placed on its line.
    static bool ready(ChartViewScreen &page)
    {
        return page.textSize().chosen().has_value() && page.notes().resolved().size() == std::size_t(kNotes);
    }

    // Runs events until the page is ready or ten seconds have gone; whether it is.
    static bool settleUntilReady(ChartViewScreen &page)
    {
        QElapsedTimer waited;
        waited.start();
        while (!ready(page) && waited.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return ready(page);
    }

    void close(ChartViewScreen *page)
    {
        root.pages().remove(page);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// Opening the chart page on the song, from its push to the first frame painted with the stored
// size and the 20 notes on their lines; the page is closed again between iterations.
void BM_ChartViewOpenToFirstFrame(benchmark::State &state)
{
    ChartPageBench bench;
    IterationTimes times;
    int columns = 0;
    for (auto _ : state) {
        QElapsedTimer started;
        started.start();
        ChartViewScreen *page = bench.push();
        const bool ready = ChartPageBench::settleUntilReady(*page);
        bench.root.repaint();
        times.stop(state, started);
        if (!ready) {
            state.SkipWithError("the chart page never showed its notes");
            break;
        }
        columns = page->chartView()->chartLayout().flow.geometry.columnCount;
        bench.close(page);
    }
    times.report(state);
    state.counters["columns"] = columns;
}
BENCHMARK(BM_ChartViewOpenToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// One transpose step on the open page, from Shift + or Shift - at the window, through the app's
// key filter and dispatcher, to the repainted frame; the steps go up and down again.
void BM_ChartViewTransposeKeyToRepaintedFrame(benchmark::State &state)
{
    ChartPageBench bench;
    ChartViewScreen *page = bench.push();
    if (!ChartPageBench::settleUntilReady(*page)) {
        state.SkipWithError("the chart page never showed its notes");
        return;
    }
    bench.root.repaint();
    IterationTimes times;
    int step = 0;
    int highest = 0;
    for (auto _ : state) {
        const bool up = step++ % 4 < 2;
        QElapsedTimer started;
        started.start();
        QTest::keyClick(bench.root.windowHandle(), up ? Qt::Key_Plus : Qt::Key_Minus, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        bench.root.repaint();
        times.stop(state, started);
        highest = std::max(highest, page->model().transposeSteps());
    }
    times.report(state);
    // 2: the keys reached the page and each step moved the chart.
    state.counters["highest_steps"] = highest;
    state.counters["notes_placed"] = double(page->notes().resolved().size());
}
BENCHMARK(BM_ChartViewTransposeKeyToRepaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace
