/*
 * Times the writing of a chart sheet's print document. The ChordPro text is generated and parsed
 * once, before the loop, so the measured part is writeChartSheet alone on an unchanged request.
 * The page count of the last document is reported as a counter.
 */
#include "chart/chordpro/chord_pro_parser.h"
#include "print/chart_sheet.h"

#include <benchmark/benchmark.h>

namespace {

// A chart of verses and choruses with chords and comments that prints on two pages.
QString twoPageChart()
{
    QString chart = QStringLiteral("{title: Harbour Lights}\n{key: G}\n");
    // Even parts are verses and odd ones choruses: parts 0, 2, 4 and 6 become Verse 1 to Verse 4,
    // with a chorus between each two.
    for (int part = 0; part < 7; ++part) {
        chart += part % 2 ? QStringLiteral("{start_of_chorus}\n") : QStringLiteral("{start_of_verse: Verse %1}\n").arg(part / 2 + 1);
        chart += QStringLiteral("{comment: Watch the stop on the last bar}\n");
        for (int line = 0; line < 6; ++line)
            chart += QStringLiteral("[G]Out on the [D/F#]water the [Em7]lights go down, [Cadd9]slowly we [G]sail for the [D]shore\n");
        chart += part % 2 ? QStringLiteral("{end_of_chorus}\n\n") : QStringLiteral("{end_of_verse}\n\n");
    }
    return chart;
}

void BM_TwoPageChartSheet(benchmark::State &state)
{
    ChartSheetRequest request{parseChordPro(twoPageChart())};
    request.title = QStringLiteral("Harbour Lights");
    request.artist = QStringLiteral("The Loose Cables");
    request.key = QStringLiteral("G");
    request.tempo = 96;
    request.capo = 2;
    request.chordShift = 2;
    int pages = 0;
    for (auto _ : state) {
        PrintDocument document = writeChartSheet(request);
        pages = document.pageCount;
        benchmark::DoNotOptimize(document.bytes.data());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_TwoPageChartSheet)->Unit(benchmark::kMillisecond);

} // namespace
