/*
 * Reads trashed songs and setlists through one set of accessors, and derives from them the trash
 * list's subtitle, search result and purge decision. The functions keep no state; the current
 * time, the retention and the sync state come from the caller.
 */
#include "screen_models/library/trash_model.h"

#include "common/text.h"

#include <algorithm>

namespace {
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
}

const QString &trashItemName(const TrashedItem &item)
{
    if (const auto *song = std::get_if<TrashedSong>(&item))
        return song->song.title();
    // Anything that is not a song is taken as a setlist; std::get throws if the variant ever holds
    // a third type, so a new kind of item needs its own branch in each accessor here.
    return std::get<TrashedSetlist>(item).setlist.name();
}

const QString &trashItemId(const TrashedItem &item)
{
    if (const auto *song = std::get_if<TrashedSong>(&item))
        return song->song.id();
    return std::get<TrashedSetlist>(item).setlist.id();
}

bool isTrashedSong(const TrashedItem &item)
{
    return std::holds_alternative<TrashedSong>(item);
}

const QDateTime &trashItemDeletedAt(const TrashedItem &item)
{
    // The time of the record's last change serves as its deletion time, so a change made to a
    // trashed record would restart its age.
    if (const auto *song = std::get_if<TrashedSong>(&item))
        return song->song.updatedAt();
    return std::get<TrashedSetlist>(item).setlist.updatedAt();
}

QString trashItemSubtitle(const QDateTime &deletedAt, const QDateTime &now, int retentionDays)
{
    // The division drops part days: 36 hours is 1 day, which with a retention of 30 reads "1d ago
    // - 29d left". A deletion time ahead of `now`, as from a device whose clock runs fast, counts
    // as 0 days.
    const qint64 days = std::max<qint64>(0, (now.toMSecsSinceEpoch() - deletedAt.toMSecsSinceEpoch()) / kDayMs);
    const QString age = days > 0 ? QStringLiteral("%1d ago").arg(days) : QStringLiteral("today");
    const qint64 left = std::clamp<qint64>(retentionDays - days, 0, retentionDays);
    const QString remainder = left > 0 ? QStringLiteral("%1d left").arg(left) : QStringLiteral("gone soon");
    return age + QStringLiteral(" - ") + remainder;
}

std::vector<TrashedItem> trashVisibleItems(const std::vector<TrashedItem> &items, const QString &query)
{
    if (query.isEmpty())
        return items;
    // Only the name is lower-cased here, so a query with capitals would match nothing. The items
    // found keep their order.
    std::vector<TrashedItem> visible;
    std::copy_if(items.begin(), items.end(), std::back_inserter(visible),
                 [&](const TrashedItem &item) { return toLowerText(trashItemName(item)).contains(query); });
    return visible;
}

TrashPurgeGate trashPurgeGate(bool keepsCloudTrash, bool deletionPending, bool signedIn)
{
    // Without a cloud trash, or once the deletion is pushed, the sign-in state does not matter.
    // Otherwise a signed-in user waits for the sync, and a signed-out one has to sign in before it
    // can happen.
    if (!keepsCloudTrash || !deletionPending)
        return TrashPurgeGate::purge;
    return signedIn ? TrashPurgeGate::stillSyncing : TrashPurgeGate::signInToFinish;
}

QString trashPurgeRefusedMessage(TrashPurgeGate gate, const QString &name)
{
    // Meant for a refused gate only: every gate but signInToFinish, `purge` included, gets the
    // syncing text.
    const QString quoted = quotedText(name);
    if (gate == TrashPurgeGate::signInToFinish)
        return QStringLiteral("Sign in to finish deleting ") + quoted + QStringLiteral(" from your band");
    return QStringLiteral("Still syncing ") + quoted + QStringLiteral(" - try again shortly");
}
