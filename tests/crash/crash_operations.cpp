#include "crash_operations.h"

#include "common/partial_file_notes.h"

#include "data/snapshot/library_snapshot_service.h"
#include "support/event_loop.h"

#include <limits>

void CrashOperation::restart(const LibraryFolder &folder)
{
    // Every start removes the partial files a killed backup or export left (the killed process is
    // gone, so every note is of a run that ended), and finishes a restore that committed before
    // the process died.
    removeNotedPartialFiles(folder.path, std::numeric_limits<qint64>::max());
    VirtualClock clock;
    const std::unique_ptr<AppDatabase> database = folder.open(clock);
    LibrarySnapshotService snapshots(*database, clock, folder.directory(),
                                     [file = folder.databaseFile()]() -> Task<QString> { co_return file; });
    awaitTask(snapshots.finishInterruptedRestore());
    awaitTask(database->close());
}
