/*
 * Runs the startup cleanup as one sequence: expired trash first, then orphaned PDF charts, then
 * orphaned artwork. One try block spans it all, so a failure in one step skips the remaining ones.
 */
#include "ui/home/startup_maintenance.h"

#include "art/song_art_store.h"
#include "common/errors.h"
#include "common/log.h"
#include "db/data_directory.h"
#include "db/files/pdf_chart_store.h"
#include "db/trash/trash_retention_purge.h"
#include "reference/exit/dock_exit_observer.h"
#include "repository/first_value.h"
#include "repository/local_identity.h"
#include "repository/pdf_chart_repository.h"
#include "repository/repositories.h"
#include "repository/song_art_repository.h"

// The services struct is copied but holds references, so the objects behind it must live until
// this task completes.
Task<> runStartupMaintenance(StartupMaintenanceServices services, QString bandId)
{
    try {
        Repositories &repositories = services.repositories;
        co_await purgeExpiredTrashOnStartup(bandId, repositories, services.clock, services.identity.uid());
        // Both folders lie under the data directory.
        PdfChartStore pdfCharts(repositories.pdfCharts(), pdfChartDataDirectoryProvider(services.dataDirectory));
        WatchedPtr<QSet<QString>> chartRows = repositories.pdfCharts().watchAllSongIds();
        // The ids are read after the purge, so the set reflects the rows as the purge left them.
        // Waiting for a real first value matters: an empty set would name no file to keep.
        QSet<QString> keepCharts = co_await firstValue(chartRows);
        co_await pdfCharts.deleteOrphanFiles(std::move(keepCharts));
        SongArtStore songArt(repositories.songArt(), pdfChartDataDirectoryProvider(services.dataDirectory));
        WatchedPtr<QSet<QString>> artRows = repositories.songArt().watchAllSongIds();
        QSet<QString> keepArt = co_await firstValue(artRows);
        co_await songArt.deleteOrphanFiles(std::move(keepArt));
    } catch (...) {
        // During application exit a failure is logged as an abandoned run, without the exception's
        // description.
        if (appExitInProgress())
            DockExitObserver::logExitLine(QStringLiteral("exit: startup maintenance abandoned"));
        else
            logDebugAndStderr(QStringLiteral("Startup maintenance failed: ") + describeException(std::current_exception()));
    }
}
