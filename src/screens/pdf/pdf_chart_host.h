#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "data/files/pdf_chart_store.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "shell/keyboard/shortcut_entry.h"

#include <memory>
#include <optional>
#include <vector>

class AppShortcutRegistry;
class SettingsRepository;

// What a page that shows PDF charts (the chart view, the stage) gives its PdfChartHost.
class PdfChartHostPage {
public:
    virtual ~PdfChartHostPage() = default;

    // The displayed song's id, none while no song is shown.
    virtual std::optional<QString> pdfChartSongId() const = 0;
    // The name its help rows are registered under ("Chart View", "Performance") and their owner.
    virtual QString pdfChartScreenName() const = 0;
    virtual const void *pdfChartShortcutOwner() const = 0;
    // Its help rows, which read the PDF mode when they are built.
    virtual std::vector<ShortcutEntry> buildShortcutEntries() = 0;
    // The host's file, reference or lookup state changed: the page shows its body again.
    virtual void pdfChartChanged() = 0;
};

// A page's PDF chart: the per-song lookup of the song's chart row and file (a lookup the page
// moved on from is dropped), the PDF mode that registers the page's help rows again when it
// changes, and the zoom, loaded once the song's file is found. Composed into its page.
class PdfChartHost {
public:
    struct Services {
        PdfChartRepository &repository;
        SettingsRepository &settings;
        DirectoryProvider directory;
        AppShortcutRegistry &registry;
        Clock &clock;
    };

    PdfChartHost(PdfChartHostPage &page, Services services);
    ~PdfChartHost();

    LifeToken lifeToken() const { return m_life.token(); }
    PdfChartHost(const PdfChartHost &) = delete;
    PdfChartHost &operator=(const PdfChartHost &) = delete;

    // In PDF mode: the song's file (which need not exist) and its chart reference.
    const std::optional<QString> &file() const { return m_file; }
    const std::optional<PdfChartRef> &chartRef() const { return m_chartRef; }
    bool isPdfMode() const { return m_file.has_value(); }
    bool isLookupFinished() const { return m_lookupFinished; }
    PdfZoomController &zoom() { return m_zoom; }
    PdfChartStore &store() { return m_store; }

    // Forgets the file and looks the displayed song up afresh; the page calls it on entering a song.
    void resetPdfChart();
    void loadPdfChart();
    void syncShortcutRegistration();

private:
    OwnedTask<> lookUp(quint64 ticket, QString songId);
    void applyLookup(const QString &songId, std::optional<QString> file, std::optional<PdfChartRef> ref);

    PdfChartHostPage &m_page;
    Services m_services;
    PdfChartStore m_store;
    PdfZoomController m_zoom;
    std::optional<QString> m_file;
    std::optional<PdfChartRef> m_chartRef;
    bool m_lookupFinished = true;
    std::optional<bool> m_registeredMode; // none: the first sync always registers
    quint64 m_lookupTicket = 0;
    LifeGuard m_life;
};
