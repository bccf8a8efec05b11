/*
 * Produces the stage sheet PDF: the entries become rows, the rows are split into pages, and each
 * page gets its own largest fitting size before it is drawn into one shared writer. The task
 * version runs this same synchronous work on a worker.
 */
#include "print/setlist_stage_sheet.h"

#include "common/async/worker.h"
#include "print/pdf_document_writer.h"
#include "print/printable_latin1.h"
#include "print/stage_sheet_page.h"

// The arguments are taken by value and moved into the closure, so the worker does not depend on
// the caller's objects staying alive or unchanged.
Task<PrintDocument> buildSetlistStageSheet(std::vector<SetlistEntry> entries, PrintPageFormat format,
                                           QString setlistName, std::map<QString, SongSummary> songsById)
{
    // A named local: g++ 12 destroys a temporary argument inside a co_await expression twice.
    auto write = [entries = std::move(entries), format, setlistName = std::move(setlistName),
                  songsById = std::move(songsById)] {
        return writeSetlistStageSheet(entries, format, setlistName, songsById);
    };
    co_return co_await runOnWorker(std::move(write));
}

PrintDocument writeSetlistStageSheet(const std::vector<SetlistEntry> &entries, const PrintPageFormat &format,
                                     const QString &setlistName, const std::map<QString, SongSummary> &songsById)
{
    const StageSheetContent content = buildStageSheetContent(entries, setlistName, songsById);
    // Counts the whole setlist, not one page. The drawing uses the same test to print the footnote
    // on each page, so the room reserved here and the footnote drawn there must stay in step.
    const bool hasFootnote = content.unknownCount > 0;
    PdfDocumentWriter writer(printableLatin1(setlistName));
    for (const StageSheetPageItems &items : paginateStageSheet(content.items, format, hasFootnote)) {
        const double size = fitStageSheetTitleSize(items, format, hasFootnote);
        writer.addPage(format, drawStageSheetPage(writer, content, items, size, format));
    }
    return writer.finish();
}
