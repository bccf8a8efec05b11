#pragma once

#include "records/song_summary.h"
#include "screen_models/library/library_sort.h"
#include "screen_models/library/visible_songs.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One song of an emitted list, prepared once for search and sort: its search text (title, artist
// and every tag joined with single spaces, so an empty artist leaves two spaces), and its title
// and artist, all lower-cased with full Unicode case mapping, and its time of change.
struct IndexedSong {
    QString searchText;
    // The title and artist are the search text's first two parts.
    qsizetype titleLength = 0;
    qsizetype artistLength = 0;
    // In milliseconds since the epoch; an unknown time before every known one.
    qint64 updatedAtMs = 0;

    QStringView titleLower() const { return QStringView(searchText).first(titleLength); }
    QStringView artistLower() const { return QStringView(searchText).sliced(titleLength + 1, artistLength); }

    static IndexedSong of(const SongSummary &song);
};

// The Songs tab's three orders: "Title" and "Artist" by lower-cased code units, ascending, and
// "Recent", the latest change first. Equal keys keep no particular order.
std::vector<LibrarySort<IndexedSong>> songListSorts();

// The Songs tab's list: the songs of the latest emitted list, sorted by the current order and
// filtered by the query. A song is prepared for search once and keeps its place while later lists
// bring it with the same title, artist, tags and time of change: a new list (an edit, a sync
// batch, an import) costs one pass over it and the sorting of the songs that changed, a keystroke
// only filters, and a return to an order already used for the list sorts nothing.
class SongListModel {
public:
    using SongList = VisibleSongs::List;

    SongListModel() : m_sort(songListSorts()), m_orders(static_cast<std::size_t>(m_sort.count())) {}

    SortCycler<IndexedSong> &sort() { return m_sort; }
    const SortCycler<IndexedSong> &sort() const { return m_sort; }

    // The visible songs for the trimmed, lower-cased query (empty: all) in the current order.
    VisibleSongs visibleSongs(const SongList &songs, const QString &query);
    // How many times a whole list was sorted.
    int sortRuns() const { return m_sortRuns; }

private:
    // A song's prepared search and sort text (its slot in m_prepared) and its place in the emitted
    // list: small and plain, so that an order is moved and copied as a block.
    struct Entry {
        int prepared = 0;
        int listIndex = 0;
    };
    using Order = std::vector<Entry>;

    // The current order if it was made, else another made one, else -1.
    int madeOrder() const;
    void follow(const SongList &songs);
    void takeIn(Order &order, Order fresh, int sortIndex);
    const Order &sorted();
    void sortWhole(Order &order, int sortIndex);
    // Every song of the list prepared anew, in the list's order.
    Order prepareAll();
    int prepare(const SongSummary &song);
    void release(int slot);

    SortCycler<IndexedSong> m_sort;
    SongList m_list; // the list the orders below hold
    std::vector<std::optional<Order>> m_orders; // by sort index, those made
    // The songs of the made orders, shared by them; a slot of a song that went is taken again.
    std::vector<IndexedSong> m_prepared;
    std::vector<int> m_freeSlots;
    Order m_spare; // where a new list's order is made, so that its room is not asked for each time
    int m_sortRuns = 0;
};

// A tile's meta line: "PDF" (a PDF chart file or the song's PDF flag), the key, the tempo with
// " bpm" and every tag, joined with " · "; none when there are none.
std::optional<QString> songTileMetaLine(const SongSummary &song, bool hasPdfChart);
// A row's meta line: the key and the tempo as a plain number, joined with " · "; none without both.
std::optional<QString> songRowMetaLine(const SongSummary &song);
