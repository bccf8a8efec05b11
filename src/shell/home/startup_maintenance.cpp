#include "shell/home/startup_maintenance.h"

#include "common/async/worker.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/partial_file_notes.h"
#include "data/art/song_art_store.h"
#include "data/db/data_directory.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/local_identity.h"
#include "data/repository/pdf_chart_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/song_art_repository.h"
#include "data/trash/trash_retention_purge.h"
#include "exit/dock_exit_observer.h"

namespace {

// File times are coarser than the clock, and a run that handed the library over may have written
// a moment before this one began: files that young are left to the next start.
constexpr qint64 kInFlightMarginMs = 10'000;

Task<> removeLeftoverPartialFiles(DataDirectory &dataDirectory, qint64 writtenBeforeMs)
{
    const QString folder = co_await dataDirectory.dataDirectory();
    auto remove = [folder, writtenBeforeMs] { removeNotedPartialFiles(folder, writtenBeforeMs); };
    co_await runOnWorker(std::move(remove));
}

// Deletes the store's files that no row of its table names, unless the table cannot vouch for
// its rows: then nothing is deleted, and the log says why.
template<typename Ref>
Task<> sweepOrphanFiles(SongScopedFileStore<Ref> &store, qint64 writtenBeforeMs)
{
    QSet<QString> keep;
    try {
        keep = co_await store.repository().songIdsToKeep();
    } catch (const UnsureKeepList &unsure) {
        logDebugAndStderr(QStringLiteral("Startup maintenance: %1 sweep skipped: %2").arg(store.dirName(), unsure.message()));
        co_return;
    }
    co_await store.deleteOrphanFiles(std::move(keep), writtenBeforeMs);
}

} // namespace

Task<> runStartupMaintenance(StartupMaintenanceServices services, QString bandId)
{
    try {
        Repositories &repositories = services.repositories;
        const qint64 settledBefore = services.runStartedAtMs - kInFlightMarginMs;
        co_await purgeExpiredTrashOnStartup(bandId, repositories, services.clock, services.bootTime, services.identity.uid());
        // Both folders lie under the data directory.
        PdfChartStore pdfCharts(repositories.pdfCharts(), pdfChartDataDirectoryProvider(services.dataDirectory));
        co_await sweepOrphanFiles(pdfCharts, settledBefore);
        SongArtStore songArt(repositories.songArt(), pdfChartDataDirectoryProvider(services.dataDirectory));
        co_await sweepOrphanFiles(songArt, settledBefore);
        // Last: the steps that read the library queue their reads from the start, ahead of a file walk.
        co_await removeLeftoverPartialFiles(services.dataDirectory, settledBefore);
    } catch (...) {
        if (appExitInProgress())
            DockExitObserver::logExitLine(QStringLiteral("exit: startup maintenance abandoned"));
        else
            logDebugAndStderr(QStringLiteral("Startup maintenance failed: ") + describeException(std::current_exception()));
    }
}
