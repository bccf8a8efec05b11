#pragma once

#include "backup/backup_summary.h"
#include "common/async/task.h"

#include <vector>

// Where a user's cloud backups are kept: one snapshot file per slot in the user's folder, with
// the index beside them.
class RemoteBackupStore {
public:
    virtual ~RemoteBackupStore() = default;

    // The merged index's entries, in index order; empty when the user has none.
    virtual Task<std::vector<DeviceSnapshotSummary>> listSnapshots(QString userId) = 0;
    // Stores the file in the summary's slot, then puts the summary into the index.
    virtual Task<> upload(QString localFile, DeviceSnapshotSummary summary, QString userId) = 0;
    // Writes the slot's snapshot into the file, making the file's folder first.
    virtual Task<> download(QString localFile, QString slotId, QString userId) = 0;
    // Takes the slot out of the index, then deletes its snapshot; "account" is refused.
    virtual Task<> deleteSlot(QString slotId, QString userId) = 0;
};

// The object name of a file in the user's backup folder: a slot id, "index.json" or "legacy.json".
QString objectPath(const QString &userId, const QString &name);

// The account's backup is replaced by the next one, never deleted.
void guardDeletableSlot(const QString &slotId);
