/*
 * Builds the finished message of each backup failure and hands it to the UserFacingException base.
 */
#include "backup/cloud_backup_errors.h"

CloudBackupSignInRequired::CloudBackupSignInRequired()
    : UserFacingException(QStringLiteral("Cloud backup needs a fresh sign-in on this device. Sign out and back in, then try again."))
{
}

// The base is built before m_replaced, so the device name is read before the summary is moved.
CloudBackupConsentRequired::CloudBackupConsentRequired(DeviceSnapshotSummary replaced)
    : UserFacingException(QStringLiteral("the cloud backup slot currently protects \"") + replaced.deviceName +
                          QStringLiteral("\" - replacing it needs the user's explicit consent")),
      m_replaced(std::move(replaced))
{
}

// Pass the message without its final full stop; one is added here.
CloudSnapshotDownloadFailed::CloudSnapshotDownloadFailed(const QString &message)
    : UserFacingException(message + QStringLiteral(". Nothing on this device was changed."))
{
}
