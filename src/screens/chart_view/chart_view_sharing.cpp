/*
 * Takes the shown song out of the page as clipboard text, a print preview or a file the user
 * saves. Copying and the two exports work from the song's stored data, while a printed chart sheet
 * also takes in the page's tempo and display switches. A song with a PDF chart branches off in
 * printing and in export, where its own pages are used in place of a built chart. The exports run
 * as detached coroutines that wait for the file dialog and then report through the message bar.
 */
#include "screens/chart_view/chart_view_screen.h"

#include "common/async/fire_and_forget.h"
#include "data/repository/pdf_chart_repository.h"
#include "data/repository/repositories.h"
#include "print/export/clipboard_export.h"
#include "print/export/export_filename.h"
#include "print/export/export_metadata.h"
#include "screen_models/chart_view/chart_print_request.h"
#include "screen_models/pdf/pdf_chart_print.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/keyboard/message_bar_host.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>

namespace {

constexpr auto kPdfMissingMessage = "This song's PDF file is missing";

} // namespace

// Copies the song's stored chart with its metadata merged in, without a branch for PDF mode: the
// text is taken even while the pages are on show.
void ChartViewScreen::copyToClipboard()
{
    QApplication::clipboard()->setText(mergeMetadataForClipboardExport(m_model.song()));
    m_services.messages.showMessage(QStringLiteral("Chart copied to clipboard"));
}

// The sheet holds what the page shows when the command runs, whatever changes while the preview is open.
void ChartViewScreen::printChart()
{
    if (!m_services.seams.showPrintPreview || !facts().printEnabled)
        return;
    const QString title = m_model.song().title();
    // The lambda keeps its own copy of the file value, because the host's value may change before
    // the preview calls the builder. The page format is ignored, as the PDF brings its own pages.
    if (const std::optional<QString> &file = m_pdf->file()) {
        // The file is read only when the preview asks for the document.
        m_services.seams.showPrintPreview([file = *file](PrintPageFormat) { return pdfChartPrintDocument(file); }, sanitizeFilename(title), title);
        return;
    }
    const ChartSheetRequest request = chartPrintRequest(m_model, effectiveTempo(), m_switches.chords, m_switches.comments);
    // Each call fills in a fresh copy of the captured request, so the preview can ask again with
    // another page format and still get the same chart.
    PrintDocumentBuilder build = [request](PrintPageFormat format) {
        ChartSheetRequest sheet = request;
        sheet.pageFormat = std::move(format);
        return buildChartSheet(std::move(sheet));
    };
    m_services.seams.showPrintPreview(std::move(build), sanitizeFilename(title), title);
}

void ChartViewScreen::exportAsFile()
{
    if (m_pdf->isPdfMode())
        fireAndForget(runPdfExport(), QStringLiteral("PDF chart export"));
    else
        fireAndForget(runExport(), QStringLiteral("chart export"));
}

// The message names the file as written: the user may have renamed it in the dialog.
OwnedTask<> ChartViewScreen::runExport()
{
    if (m_services.fileDialogs == nullptr)
        co_return;
    const QString fileName = uniqueFilename(m_model.song().title(), {}, QStringLiteral(".cho"));
    Task<std::optional<QString>> written = m_services.fileDialogs->exportBytes(
        this, {QStringLiteral("cho")}, mergeMetadataForExport(m_model.song()).toUtf8(), QStringLiteral("Export chart"), fileName);
    // Without a path nothing was written that could be named, so the page stays silent.
    const std::optional<QString> path = co_await written;
    if (path)
        m_services.messages.showMessage(QStringLiteral("Exported \"") + QFileInfo(*path).fileName() + QStringLiteral("\""));
}

// The attached file's own bytes, under the name it was attached with.
OwnedTask<> ChartViewScreen::runPdfExport()
{
    if (m_services.fileDialogs == nullptr)
        co_return;
    // A copy, so that the lookup, the bytes and the fallback name all belong to one song even if
    // the page moves on during the waits.
    const Song song = m_model.song();
    Task<std::optional<PdfChartRef>> lookup = m_services.repositories.pdfCharts().getForSong(song.id());
    const std::optional<PdfChartRef> ref = co_await lookup;
    Task<std::optional<QByteArray>> read = m_pdf->store().bytesFor(song.id());
    const std::optional<QByteArray> bytes = co_await read;
    if (!bytes) {
        m_services.messages.showMessage(QString::fromLatin1(kPdfMissingMessage));
        co_return;
    }
    // The title gives the name when there is no stored reference or its file name is empty; a
    // missing reference alone does not stop the export, only missing bytes do.
    const QString fileName = ref && !ref->fileName().isEmpty() ? ref->fileName() : uniqueFilename(song.title(), {}, QStringLiteral(".pdf"));
    Task<std::optional<QString>> written =
        m_services.fileDialogs->exportBytes(this, {QStringLiteral("pdf")}, *bytes, QStringLiteral("Export PDF chart"), fileName);
    const std::optional<QString> path = co_await written;
    if (path)
        m_services.messages.showMessage(QStringLiteral("Exported \"") + QFileInfo(*path).fileName() + QStringLiteral("\""));
}
