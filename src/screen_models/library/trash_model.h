#pragma once

#include "data/trash/trash_watch.h"

#include <QDateTime>
#include <QString>
#include <vector>

// The title of a trashed song or the name of a trashed setlist, its id, and whether it is a song.
const QString &trashItemName(const TrashedItem &item);
const QString &trashItemId(const TrashedItem &item);
bool isTrashedSong(const TrashedItem &item);
const QDateTime &trashItemDeletedAt(const TrashedItem &item);

// "<age> - <what is left>": the whole days (UTC, truncated) since the deletion as "Nd ago", or
// "today" (a time in the future too); the retention less those days as "Nd left", or "gone soon"
// at none. For example "3d ago - 87d left", "95d ago - gone soon".
QString trashItemSubtitle(const QDateTime &deletedAt, const QDateTime &now, int retentionDays);

// All items for an empty query (trimmed, lower-cased), else those whose title or name contains it.
std::vector<TrashedItem> trashVisibleItems(const std::vector<TrashedItem> &items, const QString &query);

// Whether an item may leave the trash for good now: in a band that keeps a cloud trash a deletion
// not yet pushed must reach the band first.
enum class TrashPurgeGate { purge, stillSyncing, signInToFinish };
TrashPurgeGate trashPurgeGate(bool keepsCloudTrash, bool deletionPending, bool signedIn);
// The message of a refused purge ("Still syncing ..." or "Sign in to finish deleting ...").
QString trashPurgeRefusedMessage(TrashPurgeGate gate, const QString &name);
