#pragma once

#include "backup/backup_summary.h"

#include <optional>
#include <vector>

// Who the account's current backup protects, seen from this device.
enum class CloudBackupProtection { none, thisDevice, otherDevice };

// What the storage holds for one user, seen from this device.
struct CloudBackupStatus {
    QString thisDeviceId;
    // The entry of the slot "account".
    std::optional<DeviceSnapshotSummary> accountSnapshot;
    // Every entry of another slot, newest first.
    std::vector<DeviceSnapshotSummary> legacySnapshots;

    // The entries sorted newest first; the newest "account" entry is the account's, later ones
    // are dropped.
    static CloudBackupStatus from(QString thisDeviceId, std::vector<DeviceSnapshotSummary> entries);

    CloudBackupProtection protection() const;
    // The backup a new one from this device would overwrite and that needs consent: another
    // device's account snapshot that is not empty.
    std::optional<DeviceSnapshotSummary> replacedOnBackup() const;
    bool canBackUpSilently() const { return !replacedOnBackup(); }
    // The account snapshot first, then the legacy ones.
    std::vector<DeviceSnapshotSummary> restorable() const;
    // The account snapshot when this device made it, else this device's newest legacy one.
    std::optional<DeviceSnapshotSummary> thisDeviceSnapshot() const;
};
