#pragma once

#include <QDateTime>
#include <QString>

// File names of snapshots, from the local time.

// 2026-03-05
QString formatSnapshotDate(const QDate &date);
// 2026-03-05-090403007
QString formatSnapshotTimestamp(const QDateTime &localTime);
// stagequire-backup-2026-03-05.sqlite
QString backupFileNameFor(const QDate &date);
// stagequire-pre-restore-2026-03-05-090403007.sqlite
QString safetyCopyFileNameFor(const QDateTime &localTime);
