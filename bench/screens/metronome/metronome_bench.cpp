/*
 * Times one frame of the metronome and one of the autoscroll. Both loops advance a time value by
 * 16,667 microseconds per iteration and never wait for a real clock, so the result is the work of
 * a frame and not its spacing. The metronome is painted into images without a window, while the
 * autoscroll moves a chart view in a shown window and repaints its viewport.
 */
#include "chart/chordpro/chord_pro_parser.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "screen_models/autoscroll/chart_autoscroller.h"
#include "screen_models/metronome/beat_clock.h"
#include "screen_models/metronome/metronome_tick.h"
#include "screens/autoscroll/scroll_area_position.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/metronome/metronome_painters.h"
#include "shell/theme/app_theme.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

using namespace std::chrono_literals;

namespace {

// One metronome frame at 60 Hz: the beat position, the tick, and painting the pendulum's box and
// the edge glow over a 1,600 × 1,000 chart area.
void BM_MetronomeFrame(benchmark::State &state)
{
    const AppTheme theme = buildAppTheme(AppThemeChoice::backstage);
    MetronomeTick tick;
    int repaints = 0;
    // Held through the whole loop, so that notifying one listener is part of the timed frame.
    const Subscription listening = tick.listen([&](const MetronomeBeatFrame &) { ++repaints; });
    QImage box(64, 64, QImage::Format_ARGB32_Premultiplied);
    QImage area(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    std::chrono::microseconds elapsed{0};
    for (auto _ : state) {
        elapsed += 16'667us;
        // At 120 beats a minute a beat lasts 500 ms, which is about 30 of these frames.
        const BeatPosition position = beatPositionAt(elapsed, 120);
        tick.update(metronomeFrameAt(position.beats, position.phase, true, true));
        // Without this the pendulum of the frame before would stay in the image.
        box.fill(Qt::transparent);
        QPainter boxPainter(&box);
        paintMetronome(boxPainter, QRectF(0, 0, 64, 64), tick.frame(), theme.scheme.primary, theme.scheme.outlineVariant);
        boxPainter.end();
        QPainter areaPainter(&area);
        // The floor of 0.5 makes frames between beats pay for the glow too: 0.1 is painted as 0.5,
        // while 0.8 stays as it is.
        paintMetronomeEdgeGlow(areaPainter, QRectF(0, 0, 1600, 1000), std::max(tick.frame().glow, 0.5), theme.scheme.primary);
    }
    benchmark::DoNotOptimize(repaints);
}
BENCHMARK(BM_MetronomeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One autoscroll frame on a laid-out 8 KB chart at 1,600 × 1,000: the tick, the jump and the
// repaint of what moved.
void BM_AutoscrollFrame(benchmark::State &state)
{
    VirtualClock clock;
    QWidget window;
    auto *view = new ChordProView(clock, buildAppTheme(AppThemeChoice::backstage), &window);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window.resize(1600, 1000);
    window.show();
    QFile file(QStringLiteral(STAGEQUIRE_SOURCE_DIR "/tests/screens/chart/data/long_chart.cho"));
    file.open(QIODevice::ReadOnly);
    ChordProViewArguments arguments;
    arguments.song = parseChordPro(QString::fromUtf8(file.readAll()));
    arguments.padding = QMarginsF(16, 8, 16, 88);
    arguments.fontSize = 40; // one scrolling column
    view->setArguments(arguments);
    // Lets pending layout work finish first, since the loop compares against the scroll bar's
    // maximum.
    QApplication::processEvents();
    FakeSettingsRepository settings;
    ScrollAreaPosition position(view);
    ChartAutoscroller scroller(position, settings, clock);
    scroller.nudge(ChartAutoscroller::kFasterFactor * ChartAutoscroller::kFasterFactor * 0.5);
    std::chrono::microseconds elapsed{0};
    scroller.play();
    for (auto _ : state) {
        // Starts again from the top once the scroller has stopped or the end is reached, so the
        // timed frame has chart left to move. The elapsed time goes back to zero with play(), as
        // at the first start, and the next onFrame() gets 16,667 microseconds.
        if (!scroller.playing() || view->verticalScrollBar()->value() >= view->verticalScrollBar()->maximum()) {
            state.PauseTiming();
            view->verticalScrollBar()->setValue(0);
            elapsed = 0us;
            scroller.play();
            state.ResumeTiming();
        }
        elapsed += 16'667us;
        scroller.onFrame(elapsed);
        // Paints at once, where update() would only queue the painting and leave it out of this
        // iteration.
        view->viewport()->repaint();
    }
    // A value of 0 would mean that the chart had no room to scroll and that each iteration took
    // the restart branch.
    state.counters["max_extent_px"] = view->verticalScrollBar()->maximum();
}
BENCHMARK(BM_AutoscrollFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
