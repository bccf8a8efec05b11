#include "chart/chords/pitch_class.h"
#include "screens/chords/chord_help_panel.h"
#include "shell/theme/app_theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// A chart with 40 distinct chords: every root as a major, minor, seventh and major seventh chord.
std::vector<Chord> fortyChords()
{
    std::vector<Chord> chords;
    for (const char *quality : {"", "m", "7", "maj7"}) {
        for (int root = 0; root < 12 && chords.size() < 40; ++root)
            chords.push_back(Chord::parse(pitchClassName(root) + QLatin1String(quality)));
    }
    return chords;
}

// Switching the instrument of a shown panel: resolving the voicings, rebuilding the tiles, laying
// them out and painting the panel. Reports the median switch.
void BM_SwitchInstrument(benchmark::State &state)
{
    const bool side = state.range(0) != 0;
    const ChordDiagramInstrumentSet enabled(kChordDiagramInstruments.begin(), kChordDiagramInstruments.end());
    ChordHelpPanel panel(buildAppTheme(AppThemeChoice::backstage), {fortyChords(), side, ChordDiagramInstrument::guitar, enabled});
    panel.resize(side ? QSize(230, 756) : QSize(860, 154));
    panel.show();
    QCoreApplication::processEvents();

    std::vector<double> switches;
    std::size_t next = 1;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        ChordHelpPanelInputs inputs = panel.inputs();
        inputs.instrument = kChordDiagramInstruments[next++ % kChordDiagramInstruments.size()];
        panel.setInputs(std::move(inputs));
        QCoreApplication::processEvents();
        panel.repaint();
        const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        switches.push_back(seconds * 1000);
    }
    std::nth_element(switches.begin(), switches.begin() + switches.size() / 2, switches.end());
    state.counters["median_ms"] = switches[switches.size() / 2];
}
BENCHMARK(BM_SwitchInstrument)->ArgName("side")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(140);

} // namespace
