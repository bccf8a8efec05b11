#pragma once

// What a page's chart area (the chart view's, the stage's) shows for its song.
enum class ChartAreaContent {
    pdf,     // the song's PDF chart file, found on this device
    text,    // the chart text
    waiting, // nothing yet: the song's chart is a PDF that is still being looked up
    empty,   // the empty-chart panel
};

// A PDF chart file found wins over the chart text; a blank text shows the panel, except for a song
// marked as a PDF while its lookup runs, which shows nothing rather than a panel that may vanish.
ChartAreaContent chartAreaContent(bool pdfFileFound, bool pdfLookupFinished, bool songChartIsPdf, bool textBlank);
