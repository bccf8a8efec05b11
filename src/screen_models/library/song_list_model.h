#pragma once

#include "records/song_summary.h"
#include "screen_models/library/library_sort.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One song of an emitted list, prepared once for search and sort: its search text (title, artist
// and every tag joined with single spaces, so an empty artist leaves two spaces), and its title
// and artist, all lower-cased with full Unicode case mapping.
struct IndexedSong {
    SongSummary summary;
    QString searchText;
    // The title and artist are the search text's first two parts.
    qsizetype titleLength = 0;
    qsizetype artistLength = 0;

    QStringView titleLower() const { return QStringView(searchText).first(titleLength); }
    QStringView artistLower() const { return QStringView(searchText).sliced(titleLength + 1, artistLength); }

    static IndexedSong of(const SongSummary &song);
};

// The Songs tab's three orders: "Title" and "Artist" by lower-cased code units, ascending, and
// "Recent", the latest change first. Equal keys keep no particular order.
std::vector<LibrarySort<IndexedSong>> songListSorts();

// The Songs tab's list: the songs of the latest emitted list, sorted by the current order and
// filtered by the query. Keys and sorted orders are computed once per emitted list (known by the
// identity of its shared value), so a keystroke only filters and a return to an order already
// used for the list sorts nothing.
class SongListModel {
public:
    using SongList = std::shared_ptr<const std::vector<SongSummary>>;

    SongListModel() : m_sort(songListSorts()) {}

    SortCycler<IndexedSong> &sort() { return m_sort; }
    const SortCycler<IndexedSong> &sort() const { return m_sort; }

    // The visible songs for the trimmed, lower-cased query (empty: all) in the current order.
    std::vector<SongSummary> visibleSongs(const SongList &songs, const QString &query);
    // How many times a list was sorted.
    int sortRuns() const { return m_sortRuns; }

private:
    const std::vector<IndexedSong> &sorted(const SongList &songs);

    SortCycler<IndexedSong> m_sort;
    SongList m_memoList;
    QHash<int, std::vector<IndexedSong>> m_memo;
    int m_sortRuns = 0;
};

// A tile's meta line: "PDF" (a PDF chart file or the song's PDF flag), the key, the tempo with
// " bpm" and every tag, joined with " · "; none when there are none.
std::optional<QString> songTileMetaLine(const SongSummary &song, bool hasPdfChart);
// A row's meta line: the key and the tempo as a plain number, joined with " · "; none without both.
std::optional<QString> songRowMetaLine(const SongSummary &song);
