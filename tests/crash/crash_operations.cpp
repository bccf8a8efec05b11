#include "crash_operations.h"

#include "data/snapshot/library_snapshot_service.h"
#include "support/event_loop.h"

void CrashOperation::restart(const LibraryFolder &folder)
{
    // Every start finishes a restore that committed before the process died.
    VirtualClock clock;
    const std::unique_ptr<AppDatabase> database = folder.open(clock);
    LibrarySnapshotService snapshots(*database, clock, folder.directory(),
                                     [file = folder.databaseFile()]() -> Task<QString> { co_return file; });
    awaitTask(snapshots.finishInterruptedRestore());
    awaitTask(database->close());
}
