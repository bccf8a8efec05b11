/*
 * Times the shape and layout lookups for a fixed set of 40 chords, built once before the timed
 * loop, with each pass working out every chord's quality and intervals again before handing them
 * to five resolvers.
 */
#include "chords/bass_layout.h"
#include "chords/chord_quality.h"
#include "chords/guitar_voicings.h"
#include "chords/piano_layout.h"
#include "chords/tunings.h"
#include "chords/ukulele_voicings.h"

#include <benchmark/benchmark.h>

namespace {

// Pitches are semitones above C, so root 0 with bass 4 is C over E; an empty bass means no slash.
struct WrittenChord {
    int root;
    QString suffix;
    std::optional<int> bass;
};

// 40 distinct chords as a chart writes them: curated, movable, slash and shapeless ones.
std::vector<WrittenChord> chartChords()
{
    const QStringList suffixes{"", "m", "7", "maj7", "m7", "sus4", "add9", "m7b5", "dim7", "9"};
    std::vector<WrittenChord> chords;
    // Stepping by 7 visits all 12 roots before repeating, while the suffixes repeat every 10, so a
    // pair would first recur at i = 60 and these 36 are distinct.
    for (int i = 0; i < 36; ++i)
        chords.push_back({(i * 7) % 12, suffixes[i % suffixes.size()], std::nullopt});
    chords.push_back({0, "", 4});
    chords.push_back({2, "", 6});
    chords.push_back({9, "m", 7});
    chords.push_back({4, "7#9", std::nullopt});
    return chords;
}

} // namespace

// Every voicing of every chord of a 40-chord chart: guitar, ukulele, baritone ukulele, bass, piano.
static void BM_AllVoicingsOfAChart(benchmark::State &state)
{
    const std::vector<WrittenChord> chords = chartChords();
    for (auto _ : state) {
        for (const WrittenChord &chord : chords) {
            // Both results are dereferenced unchecked, so a suffix added to chartChords must be
            // known to both lookups.
            const auto quality = normalizeQuality(chord.suffix);
            const auto intervals = intervalsFor(chord.suffix);
            benchmark::DoNotOptimize(resolveGuitarShapeFor(chord.root, *quality, chord.bass));
            benchmark::DoNotOptimize(resolveUkuleleShapeFor(chord.root, *quality, chord.bass));
            benchmark::DoNotOptimize(resolveUkuleleBaritoneShapeFor(chord.root, *quality, chord.bass));
            benchmark::DoNotOptimize(resolveBassLayoutFor(chord.root, *intervals, chord.bass, kFourStringBassTuning));
            benchmark::DoNotOptimize(resolvePianoLayoutFor(chord.root, *intervals, chord.bass));
        }
    }
    state.SetItemsProcessed(state.iterations() * chords.size());
}
BENCHMARK(BM_AllVoicingsOfAChart)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
