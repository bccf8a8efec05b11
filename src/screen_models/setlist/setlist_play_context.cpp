/*
 * Turns a set's entries into the list of songs that can be played, and holds a position in it.
 * buildSetlistPlayContext drops breaks and unloaded songs while keeping songs, break labels and
 * original indexes in step. The context keeps entries and labels behind shared pointers, so
 * atIndex copies neither list, and an entry changed through onEntryChanged shows in each copy.
 */
#include "screen_models/setlist/setlist_play_context.h"

namespace {

// Gives the caller a task to await when no callback was supplied.
Task<> nothingToDo()
{
    co_return;
}

} // namespace

SetlistPlayContext::SetlistPlayContext(std::vector<SetlistPlayEntry> entries, int index,
                                       std::vector<std::optional<QString>> breakLabels, EntryChanged onEntryChanged)
    : m_entries(std::make_shared<std::vector<SetlistPlayEntry>>(std::move(entries))), m_index(index),
      m_breakLabels(std::make_shared<const std::vector<std::optional<QString>>>(std::move(breakLabels)))
{
    // Weak: the list holds no callback, so the callback must not keep the list.
    m_onEntryChanged = [list = std::weak_ptr(m_entries), builder = std::move(onEntryChanged)](int playIndex, SetlistEntry entry) {
        // The lock fails once the last context sharing the list is gone. Then, or for an index
        // outside the list, nothing is replaced, but the given callback still runs.
        if (const auto entries = list.lock(); entries && playIndex >= 0 && playIndex < static_cast<int>(entries->size())) {
            SetlistPlayEntry &slot = (*entries)[static_cast<std::size_t>(playIndex)];
            // Copies the entry, because it is still to be moved into the callback below.
            slot = SetlistPlayEntry{slot.song, entry};
        }
        return builder ? builder(playIndex, std::move(entry)) : nothingToDo();
    };
}

SetlistPlayContext SetlistPlayContext::atIndex(int index) const
{
    // The index is not checked here, and current() uses it directly, so the caller must keep it
    // inside the entries.
    SetlistPlayContext copy = *this;
    copy.m_index = index;
    return copy;
}

std::optional<QString> SetlistPlayContext::upcomingBreakLabel() const
{
    if (m_index + 1 >= static_cast<int>(m_entries->size()))
        return std::nullopt;
    return (*m_breakLabels)[static_cast<std::size_t>(m_index)];
}

std::optional<SetlistPlayBuild> buildSetlistPlayContext(const std::vector<SetlistEntry> &entries,
                                                        const std::function<const Song *(const QString &songId)> &loadedSong,
                                                        int requestedIndex, SetlistPlayContext::EntryChanged onEntryChanged)
{
    // These three grow together, one element per playable song. Break "Set 1", song A, break "Set
    // 2", song B with index 3 requested gives songs A and B, labels "Set 2" and none, indexes 1
    // and 3, and start 1.
    std::vector<SetlistPlayEntry> played;
    std::vector<std::optional<QString>> labels;
    std::vector<int> entryIndexes;
    std::optional<QString> pendingLabel;
    std::optional<int> start;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const SetlistEntry &entry = entries[static_cast<std::size_t>(i)];
        if (entry.isBreak()) {
            pendingLabel = entry.breakLabel();
            continue;
        }
        const Song *song = loadedSong(entry.songId());
        if (song == nullptr)
            continue;
        // A label is attached to the song before the break only once a later song turns up, which
        // is why a closing break leaves no label.
        if (!played.empty() && pendingLabel)
            labels.back() = pendingLabel;
        // Also clears a label dropped before the first song, so it cannot land after that song.
        pendingLabel.reset();
        if (i == requestedIndex)
            start = static_cast<int>(played.size());
        played.push_back(SetlistPlayEntry{*song, entry});
        labels.emplace_back();
        entryIndexes.push_back(i);
    }
    // A start means at least one song was added, as the context's constructor requires.
    if (!start)
        return std::nullopt;
    return SetlistPlayBuild{SetlistPlayContext(std::move(played), *start, std::move(labels), std::move(onEntryChanged)),
                            std::move(entryIndexes)};
}
