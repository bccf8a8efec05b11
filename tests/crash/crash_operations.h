#pragma once

#include "library_state.h"

#include <QString>
#include <memory>
#include <vector>

// A library folder with what it held when read.
struct LibraryAt {
    LibraryFolder folder;
    LibraryState state;
};

// An operation that the harness kills part way. Each step runs in one process: prepare and
// the checks in the harness's, run in a child that may die at any point.
class CrashOperation {
public:
    virtual ~CrashOperation() = default;

    virtual QString name() const = 0;
    // Makes the library, and the operation's inputs, in an empty folder.
    virtual void prepare(const LibraryFolder &folder) = 0;
    // The operation over the folder's library, to its end.
    virtual void run(const LibraryFolder &folder) = 0;
    // The next start over the folder's library, as the application makes it.
    virtual void restart(const LibraryFolder &folder);
    // Adds a failure unless the library `now`, killed and restarted, holds the operation whole
    // or not at all: `before` is the prepared library, `after` the one a run that was not killed
    // left, restarted.
    virtual void expectWholeOrNothing(const LibraryAt &before, const LibraryAt &after, const LibraryAt &now) = 0;
};

// First-run seeding, folder import, a restore of a backup file or of a cloud backup, a backup
// over an older one, the apply of a sync batch, and "Export all songs".
std::unique_ptr<CrashOperation> seedingOperation();
std::unique_ptr<CrashOperation> folderImportOperation();
std::unique_ptr<CrashOperation> restoreOperation(bool cloudScope);
std::unique_ptr<CrashOperation> backupOperation();
std::unique_ptr<CrashOperation> syncBatchOperation();
std::unique_ptr<CrashOperation> exportOperation();
