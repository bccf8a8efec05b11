#pragma once

#include "backup/backup_summary.h"
#include "common/errors.h"

// The failures of cloud backups that the user reads as they are.

// No ID token came for a backup operation: the session must be renewed by signing in again.
class CloudBackupSignInRequired : public UserFacingException {
public:
    CloudBackupSignInRequired();
};

// A backup would replace another device's non-empty backup, which needs the user's consent.
class CloudBackupConsentRequired : public UserFacingException {
public:
    explicit CloudBackupConsentRequired(DeviceSnapshotSummary replaced);
    const DeviceSnapshotSummary &replaced() const { return m_replaced; }

private:
    DeviceSnapshotSummary m_replaced;
};

// A restore's download failed; nothing on the device was touched.
class CloudSnapshotDownloadFailed : public UserFacingException {
public:
    explicit CloudSnapshotDownloadFailed(const QString &message);
};
