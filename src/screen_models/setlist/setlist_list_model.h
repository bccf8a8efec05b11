#pragma once

#include "records/setlist.h"
#include "records/song_summary.h"
#include "screen_models/library/library_sort.h"
#include "settings/setlist_read_state.h"

#include <QHash>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// What the Setlists tab lists: the band's live setlists in the chosen order, filtered by name,
// each with its song count, first song and unread flag. The watched lists arrive whole on every
// change, so the page keeps the songs by id per song list, the sorted list per order and the first
// song per setlist, each dropped only when its input changes.
class SetlistListModel {
public:
    SetlistListModel();

    // A new emission of the band's live setlists (newest change first).
    void setSetlists(std::vector<Setlist> setlists);
    // A new emission of the band's live songs.
    void setSongs(const std::vector<SongSummary> &songs);
    void setReadState(SetlistReadState readState) { m_readState = std::move(readState); }

    bool hasSetlists() const { return m_setlists.has_value(); }
    bool isEmpty() const { return !m_setlists || m_setlists->empty(); }
    const SetlistReadState &readState() const { return m_readState; }

    // "Title", then "Recent"; cycling keeps the caches.
    const SortCycler<Setlist> &sort() const { return m_sort; }
    void cycleSort() { m_sort.cycle(); }

    // The sorted setlists whose lower-cased name contains the query (already lower-cased).
    std::vector<Setlist> visibleSetlists(const QString &query);

    // The entries that are not breaks.
    static int songCount(const Setlist &setlist);
    // "1 song", else the count and " songs".
    static QString songCountText(const Setlist &setlist);
    // The song of the lowest-ordered song entry when it is among the band's live songs; later
    // entries are not tried.
    const SongSummary *firstSong(const Setlist &setlist);
    bool isUnread(const Setlist &setlist) const { return m_readState.isUnread(setlist); }

    // The name a duplicate is offered: the name cut to its first 115 UTF-16 units (114 when the
    // 115th opens a surrogate pair, never half a character), then " copy".
    static QString duplicateDefaultName(const QString &name);

private:
    std::optional<std::vector<Setlist>> m_setlists;
    QHash<QString, SongSummary> m_songsById;
    SetlistReadState m_readState;
    SortCycler<Setlist> m_sort;
    std::map<int, std::vector<Setlist>> m_sortedByOrder;
    QHash<QString, std::optional<QString>> m_firstSongIds; // setlist id to song id, or none
};
