/*
 * Answers what a setlist page shows from the latest setlists and songs, working results out on
 * first request and caching them. visibleSetlists keeps one sorted copy per sort index, so cycling
 * the sort only picks another copy, and filters it anew for each query. firstSong caches the song
 * id per setlist but looks the song up on each call. New setlists drop both caches.
 */
#include "screen_models/setlist/setlist_list_model.h"

#include "common/text.h"
#include "screen_models/setlist/songs_by_id.h"

namespace {

// With the 5 units of " copy" an offered name has at most 120 units.
constexpr qsizetype kDuplicateNameKeptUnits = 115;

std::vector<LibrarySort<Setlist>> setlistSorts()
{
    LibrarySort<Setlist> title{QStringLiteral("Title"), [](const Setlist &setlist) { return setlist.name(); }, {}};
    LibrarySort<Setlist> recent{QStringLiteral("Recent"), {}, [](const Setlist &a, const Setlist &b) {
                                    return a.updatedAt() > b.updatedAt();
                                }};
    return {title, recent};
}

} // namespace

SetlistListModel::SetlistListModel() : m_sort(setlistSorts()) {}

void SetlistListModel::setSetlists(std::vector<Setlist> setlists)
{
    m_setlists = std::move(setlists);
    m_sortedByOrder.clear();
    m_firstSongIds.clear();
}

void SetlistListModel::setSongs(const std::vector<SongSummary> &songs)
{
    m_songsById = songsById(songs);
    m_firstSongIds.clear();
}

std::vector<Setlist> SetlistListModel::visibleSetlists(const QString &query)
{
    if (!m_setlists)
        return {};
    auto sorted = m_sortedByOrder.find(m_sort.index());
    if (sorted == m_sortedByOrder.end()) {
        // Sorts a copy, so m_setlists keeps its incoming order as the start for the other sort.
        std::vector<Setlist> items = *m_setlists;
        m_sort.current().sortInPlace(items);
        sorted = m_sortedByOrder.emplace(m_sort.index(), std::move(items)).first;
    }
    // With no query there is nothing to match, so no name is lower-cased.
    if (query.isEmpty())
        return sorted->second;
    std::vector<Setlist> matching;
    for (const Setlist &setlist : sorted->second)
        if (toLowerText(setlist.name()).contains(query))
            matching.push_back(setlist);
    return matching;
}

int SetlistListModel::songCount(const Setlist &setlist)
{
    int count = 0;
    for (const SetlistEntry &entry : setlist.entries())
        count += entry.isBreak() ? 0 : 1;
    return count;
}

QString SetlistListModel::songCountText(const Setlist &setlist)
{
    const int count = songCount(setlist);
    return count == 1 ? QStringLiteral("1 song") : QString::number(count) + QStringLiteral(" songs");
}

const SongSummary *SetlistListModel::firstSong(const Setlist &setlist)
{
    auto cached = m_firstSongIds.constFind(setlist.id());
    if (cached == m_firstSongIds.constEnd()) {
        const SetlistEntry *first = nullptr;
        // The entries need not be sorted: with a break at 0 and songs at 2 and 1, the song at 1 is
        // chosen. On equal orders the earlier one stays.
        for (const SetlistEntry &entry : setlist.entries())
            if (!entry.isBreak() && (first == nullptr || entry.order() < first->order()))
                first = &entry;
        // A setlist without songs is cached as none, so it is not searched again.
        cached = m_firstSongIds.insert(setlist.id(), first ? std::optional<QString>(first->songId()) : std::nullopt);
    }
    if (!*cached)
        return nullptr;
    // The pointer leads into m_songsById and must not be kept past the next setSongs.
    const auto song = m_songsById.constFind(**cached);
    return song == m_songsById.constEnd() ? nullptr : &*song;
}

QString SetlistListModel::duplicateDefaultName(const QString &name)
{
    qsizetype kept = std::min(name.size(), kDuplicateNameKeptUnits);
    // Testing the length first also keeps an empty name from being indexed at -1. If units 115 and
    // 116 form a pair, 114 are kept and the result has 119.
    if (kept == kDuplicateNameKeptUnits && name.at(kept - 1).isHighSurrogate())
        --kept;
    return name.left(kept) + QStringLiteral(" copy");
}
