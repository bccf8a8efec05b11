#include "screen_models/library/song_list_match.h"

#include <QHash>

namespace {

constexpr int kUnmatched = -1;
constexpr int kChanged = -2;

bool searchesAndSortsAlike(const SongSummary &a, const SongSummary &b)
{
    return a.isCopyOf(b)
           || (a.title() == b.title() && a.artist() == b.artist() && a.tags() == b.tags() && a.updatedAt() == b.updatedAt());
}

// The walk's state: where each old song went, and where the walk stands in the old list.
class Walk {
public:
    Walk(const std::vector<SongSummary> &before) : m_before(before), m_found(before.size(), kUnmatched) {}

    // The old place of the song, or -1: where the walk stands or one on, else (once the walk
    // lost its way) by its id.
    int find(const SongSummary &song, bool byId)
    {
        if (isAt(m_next, song))
            return m_next;
        if (isAt(m_next + 1, song))
            return m_next + 1;
        if (!byId)
            return -1;
        if (!m_indexed) {
            m_byId.reserve(static_cast<qsizetype>(m_before.size()));
            for (std::size_t i = 0; i < m_before.size(); ++i)
                m_byId.insert(m_before[i].id(), static_cast<int>(i));
            m_indexed = true;
        }
        const int i = m_byId.value(song.id(), -1);
        return i >= 0 && m_found[static_cast<std::size_t>(i)] == kUnmatched ? i : -1;
    }

    // The song at `at` of the new list is the very summary where the walk stands: kept, with
    // nothing compared (most of a list re-read after an edit).
    bool takeCopy(const SongSummary &song, int at)
    {
        const std::size_t next = static_cast<std::size_t>(m_next);
        if (next >= m_before.size() || m_found[next] != kUnmatched || !m_before[next].isCopyOf(song))
            return false;
        m_found[next] = at;
        ++m_next;
        return true;
    }

    // The song at `at` of the new list is the old one at `from`; true when it is kept as it was.
    bool take(int from, const SongSummary &song, int at)
    {
        m_next = std::max(m_next, from + 1);
        const bool alike = searchesAndSortsAlike(m_before[static_cast<std::size_t>(from)], song);
        m_found[static_cast<std::size_t>(from)] = alike ? at : kChanged;
        return alike;
    }

    std::vector<int> kept()
    {
        for (int &at : m_found) {
            if (at == kChanged)
                at = kUnmatched;
        }
        return std::move(m_found);
    }

private:
    bool isAt(int i, const SongSummary &song) const
    {
        if (i >= static_cast<int>(m_before.size()))
            return false;
        const SongSummary &old = m_before[static_cast<std::size_t>(i)];
        return m_found[static_cast<std::size_t>(i)] == kUnmatched && (old.isCopyOf(song) || old.id() == song.id());
    }

    const std::vector<SongSummary> &m_before;
    std::vector<int> m_found;
    int m_next = 0;
    QHash<QString, int> m_byId;
    bool m_indexed = false;
};

} // namespace

SongListMatch matchSongLists(const std::vector<SongSummary> &before, const std::vector<SongSummary> &after)
{
    Walk walk(before);
    SongListMatch match;
    // A song not found where the walk stands is new, or moved alone (renamed, most likely), or the
    // walk lost its way: only at the second miss in a row does it look both up by id. A song missed
    // alone is taken as fresh, not looked for: an edit that moves one song costs no index of the
    // whole list.
    int missed = -1;
    for (int at = 0; at < static_cast<int>(after.size()); ++at) {
        const SongSummary &song = after[static_cast<std::size_t>(at)];
        if (walk.takeCopy(song, at)) {
            missed = -1;
            continue;
        }
        int from = walk.find(song, false);
        if (from >= 0) {
            missed = -1;
        } else if (missed < 0) {
            missed = at;
        } else {
            const int was = walk.find(after[static_cast<std::size_t>(missed)], true);
            if (was >= 0 && walk.take(was, after[static_cast<std::size_t>(missed)], missed))
                match.fresh.pop_back();
            from = walk.find(song, true);
            missed = -1;
        }
        if (from < 0 || !walk.take(from, song, at))
            match.fresh.push_back(at);
    }
    match.kept = walk.kept();
    return match;
}
