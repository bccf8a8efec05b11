/*
 * Times the writing of a setlist's print document, whose entries refer to songs by id. Songs,
 * entries and page format are built once, outside the loop.
 */
#include "print/setlist_stage_sheet.h"

#include <benchmark/benchmark.h>

namespace {

// A 30-song setlist in three sets, a few songs without duration.
void BM_StageSheetOfThirtySongs(benchmark::State &state)
{
    std::map<QString, SongSummary> songs;
    std::vector<SetlistEntry> entries;
    for (int i = 0; i < 30; ++i) {
        const QString id = QStringLiteral("song-%1").arg(i);
        SongSummary::Fields fields;
        fields.id = id;
        fields.title = QStringLiteral("Song %1 of the evening with a longer title").arg(i + 1);
        fields.songKey = QStringLiteral("F#m");
        fields.tempo = 90 + i;
        // Leaves the duration unset at i = 3, 10, 17 and 24.
        if (i % 7 != 3)
            fields.durationSeconds = 170 + 3 * i;
        songs.emplace(id, SongSummary(fields));
        entries.emplace_back(SetlistEntry::Fields{id, 2 * i});
        // Songs take the even numbers, which leaves the odd ones for breaks: 19 after i = 9 and 39
        // after i = 19. The bound keeps a break from ending the list.
        if (i % 10 == 9 && i < 29)
            entries.push_back(SetlistEntry::breakEntry(QStringLiteral("Break"), 2 * i + 1));
    }
    const PrintPageFormat format = printPageFormat();
    for (auto _ : state) {
        PrintDocument document = writeSetlistStageSheet(entries, format, QStringLiteral("Saturday at the Harbour"), songs);
        benchmark::DoNotOptimize(document.bytes.data());
    }
}
BENCHMARK(BM_StageSheetOfThirtySongs)->Unit(benchmark::kMillisecond);

} // namespace


