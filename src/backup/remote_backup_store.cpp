/*
 * Builds the object names of a user's backup files and refuses, by throwing, to let the account
 * slot be deleted.
 */
#include "backup/remote_backup_store.h"

#include "common/errors.h"

QString objectPath(const QString &userId, const QString &name)
{
    return QStringLiteral("users/") + userId + QStringLiteral("/snapshots/") + name;
}

void guardDeletableSlot(const QString &slotId)
{
    if (slotId == kAccountSlot)
        throw ArgumentError(QStringLiteral("slotId: the account snapshot is replaced by a backup, never deleted"));
}
