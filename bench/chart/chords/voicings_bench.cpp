#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/displayed_chords.h"
#include "chart/chords/chord_voicings.h"
#include "chart/chords/tunings.h"

#include <benchmark/benchmark.h>

namespace {

// A chart with 40 distinct chords, each played twice, across verse and chorus: curated, movable,
// slash and shapeless chords.
QString chartWithFortyChords()
{
    const QStringList roots{"C", "G", "D", "A", "E", "B", "F#", "Db", "Ab", "Eb", "Bb", "F"};
    const QStringList suffixes{"", "m", "7", "maj7", "m7", "sus4", "add9", "m7b5", "dim7", "9"};
    QStringList tokens;
    for (int i = 0; i < 36; ++i)
        tokens.append(roots[i % roots.size()] + suffixes[i % suffixes.size()]);
    tokens << "C/E" << "D/F#" << "Am/G" << "E7#9";
    QString chart = "{title: Forty chords}\n{key: C}\n";
    for (const QString &section : {QStringLiteral("verse"), QStringLiteral("chorus")}) {
        chart += "{start_of_" + section + "}\n";
        for (int i = 0; i < tokens.size(); i += 4)
            chart += "[" + tokens[i] + "]Words [" + tokens[i + 1] + "]of the [" + tokens[i + 2] + "]line and [" +
                     tokens[i + 3] + "]more\n";
        chart += "{end_of_" + section + "}\n";
    }
    return chart;
}

} // namespace

// The chord help panel's work for one chart: its displayed chords and every voicing of each on
// guitar, ukulele, baritone ukulele, bass and piano.
static void BM_AllVoicingsOfAChart(benchmark::State &state)
{
    const ChordProSong song = parseChordPro(chartWithFortyChords());
    const std::size_t chordCount = uniqueDisplayedChords(song, 0, 0).size();
    if (chordCount != 40)
        state.SkipWithError("the chart does not hold 40 distinct chords");
    for (auto _ : state) {
        for (const Chord &chord : uniqueDisplayedChords(song, 0, 0)) {
            benchmark::DoNotOptimize(resolveGuitarShape(chord));
            benchmark::DoNotOptimize(resolveUkuleleShape(chord));
            benchmark::DoNotOptimize(resolveUkuleleBaritoneShape(chord));
            benchmark::DoNotOptimize(resolveBassLayout(chord, kFourStringBassTuning));
            benchmark::DoNotOptimize(resolvePianoLayout(chord));
        }
    }
    state.SetItemsProcessed(state.iterations() * chordCount);
}
BENCHMARK(BM_AllVoicingsOfAChart)->Unit(benchmark::kMicrosecond);
