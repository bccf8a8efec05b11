/*
 * Offers a band's trash as live values, each built by a CombinedWatch over the songs and setlists
 * repositories. One watch delivers the merged, sorted list through trashOf(), the other only
 * whether there is anything in it.
 */
#include "data/trash/trash_watch.h"

#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "data/trash/combined_watch.h"

#include <algorithm>
#include <tuple>

namespace {

auto sortKey(const TrashedItem &item)
{
    return std::visit(
        [](const auto &entry) {
            // Both branches have to return the same tuple type, or std::visit does not compile.
            if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, TrashedSong>)
                return std::make_tuple(entry.song.updatedAt(), entry.song.title(), entry.song.id());
            else
                return std::make_tuple(entry.setlist.updatedAt(), entry.setlist.name(), entry.setlist.id());
        },
        item);
}

std::vector<TrashedItem> trashOf(const std::vector<Song> &songs, const std::vector<Setlist> &setlists)
{
    std::vector<TrashedItem> items;
    for (const Song &song : songs)
        items.emplace_back(TrashedSong{song});
    for (const Setlist &setlist : setlists)
        items.emplace_back(TrashedSetlist{setlist});
    // Songs were added first, and the stable sort keeps them ahead of setlists on a full tie.
    // Times compare in reverse, so 200 precedes 100; at equal times "Zebra" precedes "apple",
    // because capitals have lower code units.
    std::stable_sort(items.begin(), items.end(), [](const TrashedItem &a, const TrashedItem &b) {
        const auto [aTime, aName, aId] = sortKey(a);
        const auto [bTime, bName, bId] = sortKey(b);
        if (aTime != bTime)
            return aTime > bTime;
        if (aName != bName)
            return aName < bName; // QString compares by code units
        return aId < bId;
    });
    return items;
}

} // namespace

WatchedPtr<std::vector<TrashedItem>> watchTrash(Repositories &repositories, QString bandId)
{
    return std::make_shared<CombinedWatch<std::vector<Song>, std::vector<Setlist>, std::vector<TrashedItem>>>(
        repositories.songs().watchDeleted(bandId), repositories.setlists().watchDeleted(bandId), trashOf);
}

WatchedPtr<bool> watchTrashHasItems(Repositories &repositories, QString bandId)
{
    // Songs are watched as a count, as their contents are not needed. Even a count of 1 is not
    // reported until the setlists have been delivered too.
    return std::make_shared<CombinedWatch<qint64, std::vector<Setlist>, bool>>(
        repositories.songs().watchDeletedCount(bandId), repositories.setlists().watchDeleted(bandId),
        [](const qint64 &songCount, const std::vector<Setlist> &trashedSetlists) { return songCount >= 1 || !trashedSetlists.empty(); });
}
