#pragma once

#include "common/async/task.h"
#include "common/boot_time.h"

#include <QString>
#include <chrono>
#include <optional>

class Clock;
class Repositories;

// How long a band's trash keeps its rows.
inline constexpr std::chrono::seconds localTrashRetention{90LL * 24 * 3600};
inline constexpr std::chrono::seconds cloudTrashRetention{365LL * 24 * 3600};

// A band keeps a cloud trash when it is server-backed, or when no band row exists.
Task<bool> bandKeepsCloudTrash(Repositories &repositories, QString bandId);
// 365 days for a band that keeps a cloud trash, else 90.
Task<int> effectiveTrashRetentionDays(Repositories &repositories, QString bandId);

// Purges the band's songs and setlists that are still trashed and have been in the trash
// longer than the retention as this device measured it (data/trash/trash_clock.h), sparing
// rows still pending sync when keepPending is set; a start whose wall clock jumped purges
// nothing. The check and the purge (with its receipts and the notes cascade) are one
// transaction, so a row restored meanwhile stays. The owner is the signed-in uid, if any, for
// the notes cascade.
Task<> purgeExpiredTrash(QString bandId, Repositories &repositories, const Clock &clock, BootTimeSource bootTime,
                         std::chrono::seconds retention, bool keepPending, std::optional<QString> ownerUid);

// The start-up maintenance of a band: the purge of expired trash, then the pruning of the
// band's purge receipts.
Task<> purgeExpiredTrashOnStartup(QString bandId, Repositories &repositories, const Clock &clock, BootTimeSource bootTime,
                                  std::optional<QString> ownerUid);
