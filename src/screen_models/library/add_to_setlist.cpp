/*
 * Adds one song to a setlist by reading the stored record, extending its entries, checking them
 * and writing the updated copy. The caller gets the setlist that the update returns.
 */
#include "screen_models/library/add_to_setlist.h"

#include "common/errors.h"
#include "data/repository/input_limits.h"
#include "data/repository/setlist_repository.h"

Task<Setlist> appendSongToStoredSetlist(SetlistRepository &setlists, QString setlistId, QString songId, QString updatedBy)
{
    Task<std::optional<Setlist>> read = setlists.getById(setlistId);
    const std::optional<Setlist> stored = co_await read;
    if (!stored || stored->deleted())
        throw StateError(QStringLiteral("setlist %1 is gone").arg(setlistId));
    std::vector<SetlistEntry> entries = appendSongsToSetlist(stored->entries(), QStringList{songId});
    // Must come before the update: an exception here leaves the stored setlist as it was.
    validateSetlistFields(entries, stored->name());
    SetlistChanges changes;
    changes.entries = std::move(entries);
    changes.updatedBy = updatedBy;
    Task<Setlist> write = setlists.update(stored->copyWith(changes));
    co_return co_await write;
}
