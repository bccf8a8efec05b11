/*
 * Copies setlists with changes and numbers new entries.
 */
#include "records/setlist.h"

Setlist Setlist::copyWith(const SetlistChanges &changes) const
{
    Fields next = m;
    next.name = changedOr(changes.name, m.name);
    // The list is replaced as a whole, never merged, so an empty vector removes every entry.
    next.entries = changedOr(changes.entries, m.entries);
    next.updatedAt = changedOr(changes.updatedAt, m.updatedAt);
    next.updatedBy = changedOr(changes.updatedBy, m.updatedBy);
    return Setlist(std::move(next));
}

std::vector<SetlistEntry> newSetlistEntriesAfter(qint64 start, const QStringList &songIds)
{
    std::vector<SetlistEntry> entries;
    entries.reserve(songIds.size());
    // With start 3 and two song ids, the new entries get orders 3 and 4.
    for (qsizetype i = 0; i < songIds.size(); ++i)
        entries.push_back(SetlistEntry({.songId = songIds[i], .order = start + i}));
    return entries;
}

std::vector<SetlistEntry> appendSongsToSetlist(const std::vector<SetlistEntry> &entries, const QStringList &songIds)
{
    std::vector<SetlistEntry> result = entries;
    // Two existing entries make the first added song number 2, whatever orders those entries
    // carry.
    for (SetlistEntry &entry : newSetlistEntriesAfter(static_cast<qint64>(entries.size()), songIds))
        result.push_back(std::move(entry));
    return result;
}
