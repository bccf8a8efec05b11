#include "chart/convert/capo_and_tuning_lines.h"
#include "chart/convert/chord_over_lyrics_converter.h"
#include "chart/convert/format_detection.h"
#include "chart/convert/page_furniture.h"

#include <benchmark/benchmark.h>

namespace {

// A pasted tab-site page of about `bytes` UTF-16 code units: labels, chord lines over lyric
// lines, blank lines between sections and a tab block now and then.
QString pastedChordPage(qsizetype bytes)
{
    static const char *labels[] = {"[Verse %1]", "[Chorus]", "[Bridge]", "[Pre-Chorus]"};
    QString page = QStringLiteral("Tabs\nCourses\nSome Song Chords by Some Band\nDifficulty: novice\nTuning: E A D G B E\n\n");
    for (int stanza = 1; page.size() < bytes; ++stanza) {
        page += QString::fromLatin1(labels[stanza % 4]).replace(QStringLiteral("%1"), QString::number(stanza)) + u'\n';
        for (int line = 0; line < 4; ++line) {
            page += QStringLiteral("G        D/F#     Em7        Cadd9\n");
            page += QStringLiteral("Walking down the river where the night is young\n");
        }
        if (stanza % 5 == 0)
            page += QStringLiteral("\ne|---0---3---|\nB|---1---0---|\nG|---0---0---|\nD|---2---0---|\n");
        page += u'\n';
    }
    page += QStringLiteral("Please rate this tab\nRelated tabs\n");
    return page;
}

// Detecting a pasted page and converting it the way a tab-site import does.
void BM_DetectAndConvertChordPage(benchmark::State &state)
{
    const QString page = pastedChordPage(state.range(0));
    for (auto _ : state) {
        const DetectedFormat format = detectFormat(page);
        benchmark::DoNotOptimize(format);
        QString chart = convertChordOverLyricsToChordPro(capoAndTuningLinesAsDirectives(stripPageFurniture(page)));
        benchmark::DoNotOptimize(chart);
    }
    state.SetBytesProcessed(state.iterations() * page.size());
}
BENCHMARK(BM_DetectAndConvertChordPage)->Arg(5 * 1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

} // namespace
