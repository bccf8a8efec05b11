#include "screen_models/library/song_list_model.h"

#include "common/text.h"

IndexedSong IndexedSong::of(const SongSummary &song)
{
    // Lower-casing maps each character on its own, so the joined text is joined from the parts.
    IndexedSong indexed{song, {}, toLowerText(song.title()), toLowerText(song.artist())};
    qsizetype length = indexed.titleLower.size() + 1 + indexed.artistLower.size();
    for (const QString &tag : song.tags())
        length += 1 + tag.size();
    indexed.searchText.reserve(length);
    indexed.searchText += indexed.titleLower;
    indexed.searchText += QLatin1Char(' ');
    indexed.searchText += indexed.artistLower;
    for (const QString &tag : song.tags()) {
        indexed.searchText += QLatin1Char(' ');
        indexed.searchText += toLowerText(tag);
    }
    return indexed;
}

std::vector<LibrarySort<IndexedSong>> songListSorts()
{
    LibrarySort<IndexedSong> title{QStringLiteral("Title"), {}, [](const IndexedSong &a, const IndexedSong &b) {
                                       return codeUnitLess(a.titleLower, b.titleLower);
                                   }};
    LibrarySort<IndexedSong> artist{QStringLiteral("Artist"), {}, [](const IndexedSong &a, const IndexedSong &b) {
                                        return codeUnitLess(a.artistLower, b.artistLower);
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
    return *m_memo.insert(m_sort.index(), std::move(indexed));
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
