/*
 * Looks up a song's chart reference and file asynchronously and publishes the result to the page.
 * Each load takes a new ticket, and a lookup may apply its result only while its ticket is the
 * latest and its song is still displayed. applyLookup then stores the state, notifies the page,
 * syncs the help rows and starts loading the zoom.
 */
#include "screens/pdf/pdf_chart_host.h"

#include "common/async/fire_and_forget.h"
#include "shell/keyboard/app_shortcut_registry.h"

PdfChartHost::PdfChartHost(PdfChartHostPage &page, Services services)
    : m_page(page), m_services(std::move(services)), m_store(m_services.repository, m_services.directory),
      m_zoom(m_services.settings, m_services.clock)
{
}

PdfChartHost::~PdfChartHost()
{
    m_life.end();
    m_zoom.dispose();
}

// Clears the old chart before loading; loadPdfChart alone keeps the previous file in place until
// the new answer arrives.
void PdfChartHost::resetPdfChart()
{
    m_file.reset();
    m_chartRef.reset();
    loadPdfChart();
}

void PdfChartHost::loadPdfChart()
{
    const std::optional<QString> songId = m_page.pdfChartSongId();
    // Taken even when there is no song, so that a lookup still running finds its ticket outdated
    // and is dropped.
    const quint64 ticket = ++m_lookupTicket;
    if (!songId) {
        applyLookup(QString(), std::nullopt, std::nullopt);
        return;
    }
    m_lookupFinished = false;
    fireAndForget(lookUp(ticket, *songId), QStringLiteral("PDF chart lookup"));
}

OwnedTask<> PdfChartHost::lookUp(quint64 ticket, QString songId)
{
    std::optional<PdfChartRef> ref;
    std::optional<QString> file;
    try {
        ref = co_await m_services.repository.getForSong(songId);
        if (ref)
            file = co_await m_store.fileFor(songId); // refuses an id that cannot name a file
    } catch (...) {
        reportUnhandledError(QStringLiteral("PDF chart lookup"), std::current_exception());
        ref.reset(); // shown as a song without a PDF chart rather than a lookup that never ends
    }
    // With ticket 3 in hand and m_lookupTicket at 4, a newer load has taken over. The song test
    // also catches a page that changed songs without starting a load.
    if (ticket != m_lookupTicket || m_page.pdfChartSongId() != songId)
        co_return; // the page moved to another song meanwhile
    applyLookup(songId, std::move(file), std::move(ref));
}

void PdfChartHost::applyLookup(const QString &songId, std::optional<QString> file, std::optional<PdfChartRef> ref)
{
    m_file = std::move(file);
    // A reference whose file was not found is dropped, so chartRef is never set outside PDF mode.
    m_chartRef = m_file ? std::move(ref) : std::nullopt;
    m_lookupFinished = true;
    m_page.pdfChartChanged();
    syncShortcutRegistration();
    if (m_file)
        fireAndForget(m_zoom.loadFor(songId), QStringLiteral("PDF zoom load"));
}

void PdfChartHost::syncShortcutRegistration()
{
    const bool pdfMode = isPdfMode();
    if (m_registeredMode == pdfMode)
        return;
    m_registeredMode = pdfMode;
    m_services.registry.registerScreen(m_page.pdfChartScreenName(), m_page.buildShortcutEntries(), m_page.pdfChartShortcutOwner());
}
