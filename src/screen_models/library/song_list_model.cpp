#include "screen_models/library/song_list_model.h"

#include "common/text.h"

IndexedSong IndexedSong::of(const SongSummary &song)
{
    QString joined;
    qsizetype length = song.title().size() + 1 + song.artist().size();
    for (const QString &tag : song.tags())
        length += 1 + tag.size();
    joined.reserve(length);
    joined += song.title();
    joined += QLatin1Char(' ');
    joined += song.artist();
    for (const QString &tag : song.tags()) {
        joined += QLatin1Char(' ');
        joined += tag;
    }
    // One string lower-cased in place. Lower-casing maps each character on its own, so the parts
    // keep their lengths unless one maps to more code units; only then are they measured alone.
    IndexedSong indexed{song, std::move(joined).toLower(), song.title().size(), song.artist().size()};
    if (indexed.searchText.size() != length) {
        indexed.titleLength = toLowerText(song.title()).size();
        indexed.artistLength = toLowerText(song.artist()).size();
    }
    return indexed;
}

std::vector<LibrarySort<IndexedSong>> songListSorts()
{
    LibrarySort<IndexedSong> title{QStringLiteral("Title"), {}, [](const IndexedSong &a, const IndexedSong &b) {
                                       return codeUnitLess(a.titleLower(), b.titleLower());
                                   }};
    LibrarySort<IndexedSong> artist{QStringLiteral("Artist"), {}, [](const IndexedSong &a, const IndexedSong &b) {
                                        return codeUnitLess(a.artistLower(), b.artistLower());
                                    }};
    LibrarySort<IndexedSong> recent{QStringLiteral("Recent"), {}, [](const IndexedSong &a, const IndexedSong &b) {
                                        return a.summary.updatedAt() > b.summary.updatedAt();
                                    }};
    return {title, artist, recent};
}

const std::vector<IndexedSong> &SongListModel::sorted(const SongList &songs)
{
    if (songs != m_memoList) {
        m_memoList = songs;
        m_memo.clear();
    }
    auto found = m_memo.find(m_sort.index());
    if (found != m_memo.end())
        return *found;
    std::vector<IndexedSong> indexed;
    if (songs) {
        indexed.reserve(songs->size());
        for (const SongSummary &song : *songs)
            indexed.push_back(IndexedSong::of(song));
    }
    m_sort.current().sortInPlace(indexed);
    ++m_sortRuns;
    return *m_memo.emplace(m_sort.index(), std::move(indexed));
}

std::vector<SongSummary> SongListModel::visibleSongs(const SongList &songs, const QString &query)
{
    const std::vector<IndexedSong> &all = sorted(songs);
    std::vector<SongSummary> visible;
    if (query.isEmpty())
        visible.reserve(all.size());
    for (const IndexedSong &song : all) {
        if (query.isEmpty() || song.searchText.contains(query))
            visible.push_back(song.summary);
    }
    return visible;
}

std::optional<QString> songTileMetaLine(const SongSummary &song, bool hasPdfChart)
{
    QStringList items;
    if (hasPdfChart || song.chartIsPdf())
        items << QStringLiteral("PDF");
    if (song.songKey() && !song.songKey()->isEmpty())
        items << *song.songKey();
    if (song.tempo())
        items << QStringLiteral("%1 bpm").arg(*song.tempo());
    items.append(song.tags());
    if (items.isEmpty())
        return std::nullopt;
    return items.join(QStringLiteral(" · "));
}

std::optional<QString> songRowMetaLine(const SongSummary &song)
{
    QStringList items;
    if (song.songKey() && !song.songKey()->isEmpty())
        items << *song.songKey();
    if (song.tempo())
        items << QString::number(*song.tempo());
    if (items.isEmpty())
        return std::nullopt;
    return items.join(QStringLiteral(" · "));
}
