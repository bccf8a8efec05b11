#pragma once

#include "backup/backup_summary.h"
#include "backup/cloud_backup_status.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The words of the Cloud Backup dialog, from what it loaded. Times are shown relative to now.
namespace cloudBackupTexts {

// "1 song", "12 songs".
QString songCountText(int songs);

// "This device has never been backed up." or "Last backup from this device: 3h ago."; none when a
// backup from this device would replace another device's (the panel below says so instead).
std::optional<QString> protectionLine(const CloudBackupStatus &status, const QDateTime &now);
// The panel's first line: "Your backup currently protects "Studio Mac" - 12 songs."
QString replacedPanelLine(const DeviceSnapshotSummary &replaced);
QString replacesOnlyOneLine();

// One line when nothing is kept in sync, else the synced bands' line and the local-only line.
QStringList coverageLines(const LibraryBackupSummary &summary);

// Which files the backup leaves out.
enum class ExcludedKind { none, pdfAndArt, pdfOnly, artOnly };
ExcludedKind excludedKind(const LibraryBackupSummary &summary);
QString excludedLine(const LibraryBackupSummary &summary);

// A snapshot row's two lines.
QString rowTitle(const DeviceSnapshotSummary &snapshot);
QString rowDetail(const DeviceSnapshotSummary &snapshot, const QDateTime &now);

// The confirmations of the three actions.
struct Confirmation {
    QString title;
    QStringList lines;
    QString confirmLabel;
    // Empty: the second step's standard warning.
    QString secondStep;
};
Confirmation replaceConfirmation(const DeviceSnapshotSummary &replaced, const QDateTime &now);
Confirmation restoreConfirmation(const DeviceSnapshotSummary &snapshot, const QDateTime &now);
Confirmation removeConfirmation(const DeviceSnapshotSummary &snapshot, const QDateTime &now);

QString restoringProgress(const DeviceSnapshotSummary &snapshot);
QString removingProgress(const DeviceSnapshotSummary &snapshot);

} // namespace cloudBackupTexts
