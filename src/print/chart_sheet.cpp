/*
 * Turns one request into a finished PDF. The song becomes sheet items, the layout picks a font
 * size and splits them into pages, and each page is drawn and added to the writer in order. The
 * worker variant only wraps the direct one.
 */
#include "print/chart_sheet.h"

#include "common/async/worker.h"
#include "common/text.h"
#include "print/chart_sheet_layout.h"
#include "print/chart_sheet_page.h"
#include "print/chart_sheet_rows.h"
#include "print/pdf_document_writer.h"
#include "print/printable_latin1.h"

Task<PrintDocument> buildChartSheet(ChartSheetRequest request)
{
    // A named local: g++ 12 destroys a temporary argument inside a co_await expression twice.
    auto write = [request = std::move(request)] { return writeChartSheet(request); };
    co_return co_await runOnWorker(std::move(write));
}

PrintDocument writeChartSheet(const ChartSheetRequest &request)
{
    const ChartSheetSongFields fields{request.title, request.artist, request.key, request.tempo};
    const ChartSheetItems items =
        buildChartSheetRows(request.song, fields, request.chordShift, request.showChords, request.showComments);
    const QString artist = trimText(request.artist);
    ChartSheetPageSetup setup;
    setup.title = printableLatin1(request.title);
    if (!artist.isEmpty())
        setup.artist = printableLatin1(artist);
    setup.meta = printableLatin1(chartSheetMeta(request.capo, request.key, request.tempo));
    setup.format = request.pageFormat;
    // The artist flag comes from the same optional that the page drawer tests, so the room
    // reserved for the header matches the header drawn.
    const ChartSheetLayout layout = layoutChartSheet(items, request.pageFormat, setup.artist.has_value());
    setup.fontSize = layout.fontSize;

    PdfDocumentWriter writer(setup.title);
    const int pageCount = static_cast<int>(layout.pages.size());
    // All pages are laid out before the first is drawn, because each footer prints the total.
    for (int i = 0; i < pageCount; ++i)
        writer.addPage(request.pageFormat, drawChartSheetPage(writer, setup, layout.pages[i], i, pageCount));
    return writer.finish();
}
