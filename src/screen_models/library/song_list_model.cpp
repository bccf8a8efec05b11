#include "screen_models/library/song_list_model.h"

#include "common/text.h"
#include "screen_models/library/song_list_match.h"

#include <QStringMatcher>
#include <algorithm>
#include <iterator>
#include <limits>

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
    const qint64 updatedAtMs = song.updatedAt().isValid() ? song.updatedAt().toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    IndexedSong indexed{toLowerText(std::move(joined)), song.title().size(), song.artist().size(), updatedAtMs};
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
                                        return a.updatedAtMs > b.updatedAtMs;
                                    }};
    return {title, artist, recent};
}

namespace {

// Compares two entries by the prepared songs their slots name.
template<typename Entry>
auto entryOrder(const LibrarySort<IndexedSong> &sort, const std::vector<IndexedSong> &prepared)
{
    return [&compare = sort.compare, &prepared](const Entry &a, const Entry &b) {
        return compare(prepared[std::size_t(a.prepared)], prepared[std::size_t(b.prepared)]);
    };
}

} // namespace

void SongListModel::follow(const SongList &songs)
{
    if (songs == m_list)
        return;
    const SongList before = std::exchange(m_list, songs);
    // One order is carried over to the new list, the current one if it was made; the others are
    // made again from it when asked for.
    const int held = madeOrder();
    std::optional<Order> order;
    if (held >= 0)
        order = std::exchange(m_orders[std::size_t(held)], std::nullopt);
    for (std::optional<Order> &other : m_orders)
        other.reset();
    if (!before || !songs || !order) {
        m_prepared.clear();
        m_freeSlots.clear();
        return;
    }
    const SongListMatch match = matchSongLists(*before, *songs);
    if (!match.fresh.empty() && match.fresh.size() == songs->size()) {
        Order fresh = prepareAll();
        sortWhole(fresh, held);
        m_orders[std::size_t(held)] = std::move(fresh);
        return;
    }
    // The slots of songs that went or changed stay whole until the new ones are placed among them.
    std::vector<int> gone;
    for (Entry &entry : *order) {
        entry.listIndex = match.kept[std::size_t(entry.listIndex)];
        if (entry.listIndex < 0)
            gone.push_back(entry.prepared);
    }
    Order fresh;
    fresh.reserve(match.fresh.size());
    for (const int at : match.fresh)
        fresh.push_back({prepare((*songs)[std::size_t(at)]), at});
    takeIn(*order, std::move(fresh), held);
    for (const int slot : gone)
        release(slot);
    m_orders[std::size_t(held)] = std::move(order);
}

// The songs kept stand in order already (those that went still among them): each song that came
// or changed is placed by a binary search, and the order is copied around those places in one
// pass that leaves out the songs that went.
void SongListModel::takeIn(Order &order, Order fresh, int sortIndex)
{
    const auto less = entryOrder<Entry>(m_sort.at(sortIndex), m_prepared);
    std::sort(fresh.begin(), fresh.end(), less);
    m_spare.clear();
    m_spare.reserve(order.size() + fresh.size());
    const auto keptOnly = [](const Entry &entry) { return entry.listIndex >= 0; };
    auto from = order.cbegin();
    for (const Entry &entry : fresh) {
        const auto to = std::upper_bound(from, order.cend(), entry, less);
        std::copy_if(from, to, std::back_inserter(m_spare), keptOnly);
        m_spare.push_back(entry);
        from = to;
    }
    std::copy_if(from, order.cend(), std::back_inserter(m_spare), keptOnly);
    std::swap(order, m_spare);
}

int SongListModel::madeOrder() const
{
    if (m_orders[std::size_t(m_sort.index())])
        return m_sort.index();
    const auto made = std::find_if(m_orders.begin(), m_orders.end(), [](const std::optional<Order> &order) { return order.has_value(); });
    return made == m_orders.end() ? -1 : static_cast<int>(made - m_orders.begin());
}

const SongListModel::Order &SongListModel::sorted()
{
    std::optional<Order> &current = m_orders[std::size_t(m_sort.index())];
    if (current)
        return *current;
    Order order;
    if (const int made = madeOrder(); made >= 0)
        order = *m_orders[std::size_t(made)]; // its songs are prepared already
    else if (m_list)
        order = prepareAll();
    sortWhole(order, m_sort.index());
    current = std::move(order);
    return *current;
}

SongListModel::Order SongListModel::prepareAll()
{
    m_prepared.clear();
    m_freeSlots.clear();
    Order order;
    order.reserve(m_list->size());
    m_prepared.reserve(m_list->size());
    for (std::size_t i = 0; i < m_list->size(); ++i)
        order.push_back({prepare((*m_list)[i]), static_cast<int>(i)});
    return order;
}

int SongListModel::prepare(const SongSummary &song)
{
    if (m_freeSlots.empty()) {
        m_prepared.push_back(IndexedSong::of(song));
        return static_cast<int>(m_prepared.size() - 1);
    }
    const int slot = m_freeSlots.back();
    m_freeSlots.pop_back();
    m_prepared[std::size_t(slot)] = IndexedSong::of(song);
    return slot;
}

void SongListModel::release(int slot)
{
    m_prepared[std::size_t(slot)] = IndexedSong();
    m_freeSlots.push_back(slot);
}

// Keeps the songs that already stand in order where they are and sorts only the others in among
// them: the library hands its songs sorted by title, so the Title order costs little more than a
// pass over them.
void SongListModel::sortWhole(Order &order, int sortIndex)
{
    ++m_sortRuns;
    const auto less = entryOrder<Entry>(m_sort.at(sortIndex), m_prepared);
    Order inOrder;
    Order others;
    inOrder.reserve(order.size());
    for (const Entry &entry : order) {
        if (inOrder.empty() || !less(entry, inOrder.back()))
            inOrder.push_back(entry);
        else
            others.push_back(entry);
    }
    order.clear();
    std::sort(others.begin(), others.end(), less);
    std::merge(inOrder.begin(), inOrder.end(), others.begin(), others.end(), std::back_inserter(order), less);
}

VisibleSongs SongListModel::visibleSongs(const SongList &songs, const QString &query)
{
    follow(songs);
    const Order &all = sorted();
    std::vector<int> places;
    if (query.isEmpty()) {
        places.reserve(all.size());
        for (const Entry &entry : all)
            places.push_back(entry.listIndex);
        return VisibleSongs(m_list, std::move(places));
    }
    // One matcher for every song: the query's search table is made once.
    const QStringMatcher matcher(query);
    for (const Entry &entry : all) {
        if (matcher.indexIn(m_prepared[std::size_t(entry.prepared)].searchText) >= 0)
            places.push_back(entry.listIndex);
    }
    return VisibleSongs(m_list, std::move(places));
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
