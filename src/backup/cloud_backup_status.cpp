/*
 * Splits a user's stored backups into the one account snapshot and the legacy ones, then answers
 * from that split whose data the account holds, what a new backup would overwrite and what can be
 * restored. The queries lean on the order set up in from(): after the newest-first sort, the first
 * match for a slot or a device is also its newest.
 */
#include "backup/cloud_backup_status.h"

#include <algorithm>

CloudBackupStatus CloudBackupStatus::from(QString thisDeviceId, std::vector<DeviceSnapshotSummary> entries)
{
    // The sort is stable, so of two account entries with the same time the one that came first in
    // the input is kept.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DeviceSnapshotSummary &a, const DeviceSnapshotSummary &b) { return a.backedUpAt > b.backedUpAt; });
    CloudBackupStatus status;
    status.thisDeviceId = std::move(thisDeviceId);
    for (DeviceSnapshotSummary &entry : entries) {
        if (entry.slotId != kAccountSlot)
            status.legacySnapshots.push_back(std::move(entry));
        else if (!status.accountSnapshot)
            status.accountSnapshot = std::move(entry);
    }
    return status;
}

CloudBackupProtection CloudBackupStatus::protection() const
{
    if (!accountSnapshot)
        return CloudBackupProtection::none;
    return accountSnapshot->deviceId == thisDeviceId ? CloudBackupProtection::thisDevice : CloudBackupProtection::otherDevice;
}

std::optional<DeviceSnapshotSummary> CloudBackupStatus::replacedOnBackup() const
{
    // The result otherDevice implies that accountSnapshot is set, so it can be dereferenced here.
    if (protection() == CloudBackupProtection::otherDevice && !accountSnapshot->library.isEmpty())
        return accountSnapshot;
    return std::nullopt;
}

std::vector<DeviceSnapshotSummary> CloudBackupStatus::restorable() const
{
    std::vector<DeviceSnapshotSummary> all;
    if (accountSnapshot)
        all.push_back(*accountSnapshot);
    all.insert(all.end(), legacySnapshots.begin(), legacySnapshots.end());
    return all;
}

std::optional<DeviceSnapshotSummary> CloudBackupStatus::thisDeviceSnapshot() const
{
    if (protection() == CloudBackupProtection::thisDevice)
        return accountSnapshot;
    for (const DeviceSnapshotSummary &legacy : legacySnapshots)
        if (legacy.deviceId == thisDeviceId)
            return legacy;
    return std::nullopt;
}
