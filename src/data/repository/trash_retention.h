#pragma once

#include "common/async/task.h"
#include "data/repository/settings_repository.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Clock;

// Purge receipts: per band, the ids of songs and setlists purged on this device and when,
// kept as a compact JSON object of id -> UTC milliseconds under "sync.purged.<band id>".
// They keep a remote deleted document from coming back into the trash.

struct PurgeReceipt {
    QString id;
    qint64 purgedAtMillis = 0;
};

QString purgeReceiptsKey(const QString &bandId);

// Now minus 365 days, at full clock precision.
QDateTime cloudTrashHorizon(const Clock &clock);

// The receipts of a stored value in order; unreadable values and non-number members are skipped.
std::vector<PurgeReceipt> purgeReceiptsFrom(const std::optional<QString> &stored);

// The change of a band's value at a moment (UTC milliseconds): it drops receipts older than
// the horizon and stamps the ids with the moment; it writes nothing when there are no ids and
// nothing expired.
SettingsRepository::ValueChange recordingPurgeReceipts(QStringList ids, qint64 nowMillis);

Task<QSet<QString>> readPurgeReceipts(SettingsRepository &settings, QString bandId, QDateTime since);
Task<> recordPurgeReceipts(SettingsRepository &settings, const Clock &clock, QString bandId, QStringList ids);
Task<> prunePurgeReceipts(SettingsRepository &settings, const Clock &clock, QString bandId);

// The time stored under "sync.cloud_trash_cutoff" when it is a number above 0.
Task<std::optional<QDateTime>> cloudTrashMigrationCutoff(SettingsRepository &settings);
