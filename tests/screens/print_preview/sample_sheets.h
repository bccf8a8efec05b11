/*
 * Builds the sample documents that the print tests share: a chart whose length follows from a part
 * count, and a short setlist stage sheet. The chart is written as ChordPro text and parsed, so it
 * goes through the real parser before it is laid out. Page counts expected by the tests depend on
 * this text, so changing its lines can break them.
 */
#pragma once

#include "chart/chordpro/chord_pro_parser.h"
#include "print/chart_sheet.h"
#include "print/setlist_stage_sheet.h"
#include "print/stage_sheet_fixture.h"

// A chart of `parts` verses and choruses with chords and comments; one part fits on a single
// page, seven print on two pages and nine on three.
inline ChartSheetRequest sampleChartSheet(int parts, PrintPageFormat format = printPageFormat())
{
    QString chart = QStringLiteral("{title: Harbour Lights}\n{key: G}\n");
    for (int part = 0; part < parts; ++part) {
        // Even parts are verses and odd ones choruses. Part 0 becomes Verse 1, part 1 a chorus and
        // part 2 Verse 2, since 2 / 2 + 1 = 2.
        chart += part % 2 ? QStringLiteral("{start_of_chorus}\n") : QStringLiteral("{start_of_verse: Verse %1}\n").arg(part / 2 + 1);
        chart += QStringLiteral("{comment: Watch the stop on the last bar}\n");
        for (int line = 0; line < 6; ++line)
            chart += QStringLiteral("[G]Out on the [D/F#]water the [Em7]lights go down, [Cadd9]slowly we [G]sail for the [D]shore\n");
        chart += part % 2 ? QStringLiteral("{end_of_chorus}\n\n") : QStringLiteral("{end_of_verse}\n\n");
    }
    ChartSheetRequest request{parseChordPro(chart)};
    request.title = QStringLiteral("Harbour Lights");
    request.artist = QStringLiteral("The Loose Cables");
    request.key = QStringLiteral("G");
    request.tempo = 96;
    request.pageFormat = format;
    return request;
}

// A stage sheet of a short set with a break.
inline Task<PrintDocument> sampleStageSheet(PrintPageFormat format)
{
    // The ids a, b and c must match the summaries below; the break has none.
    std::vector<SetlistEntry> entries{songEntry(QStringLiteral("a"), 0), songEntry(QStringLiteral("b"), 1, QStringLiteral("A")),
                                      SetlistEntry::breakEntry(QStringLiteral("Break"), 2),
                                      songEntry(QStringLiteral("c"), 3)};
    return buildSetlistStageSheet(std::move(entries), format, QStringLiteral("Friday at the Anchor"),
                                  byId({summary(QStringLiteral("a"), QStringLiteral("Harbour Lights"), 245, QStringLiteral("G"), 96),
                                        summary(QStringLiteral("b"), QStringLiteral("Low Tide"), 198, QStringLiteral("Am"), 120),
                                        summary(QStringLiteral("c"), QStringLiteral("Last Ferry Home"), 301, QStringLiteral("D"), 84)}));
}
