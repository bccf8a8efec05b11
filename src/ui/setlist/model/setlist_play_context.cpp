/*
 * Turns a setlist into the run of songs that can be played and keeps a place in it.
 * buildSetlistPlayContext leaves out breaks and unloaded songs; the context holds its entries and
 * break labels through shared pointers, so copies made by atIndex differ only in their index and
 * see each other's replaceEntry.
 */
#include "ui/setlist/model/setlist_play_context.h"

SetlistPlayContext::SetlistPlayContext(std::vector<SetlistPlayEntry> entries, int index,
                                       std::vector<std::optional<QString>> breakLabels, EntryChanged onEntryChanged)
    : m_entries(std::make_shared<std::vector<SetlistPlayEntry>>(std::move(entries))), m_index(index),
      m_breakLabels(std::make_shared<const std::vector<std::optional<QString>>>(std::move(breakLabels))),
      m_onEntryChanged(std::move(onEntryChanged))
{
}

SetlistPlayContext SetlistPlayContext::atIndex(int index) const
{
    SetlistPlayContext copy = *this;
    copy.m_index = index;
    return copy;
}

std::optional<QString> SetlistPlayContext::upcomingBreakLabel() const
{
    // Label i belongs to the gap after played song i, so the last song has none.
    if (m_index + 1 >= static_cast<int>(m_entries->size()))
        return std::nullopt;
    return (*m_breakLabels)[static_cast<std::size_t>(m_index)];
}

void SetlistPlayContext::replaceEntry(int playIndex, SetlistEntry entry) const
{
    if (playIndex < 0 || playIndex >= static_cast<int>(m_entries->size()))
        return;
    // Writes through the shared list, which is why a const method can do it; the song itself is
    // kept.
    SetlistPlayEntry &slot = (*m_entries)[static_cast<std::size_t>(playIndex)];
    slot = SetlistPlayEntry{slot.song, std::move(entry)};
}

std::optional<SetlistPlayBuild> buildSetlistPlayContext(const std::vector<SetlistEntry> &entries,
                                                        const std::function<const Song *(const QString &songId)> &loadedSong,
                                                        int requestedIndex, SetlistPlayContext::EntryChanged onEntryChanged)
{
    std::vector<SetlistPlayEntry> played;
    std::vector<std::optional<QString>> labels;
    std::vector<int> entryIndexes;
    std::optional<QString> pendingLabel;
    std::optional<int> start;
    // With [break "Intro", A, break "Set 2", unloaded song, B] and requestedIndex 4, played
    // becomes [A, B], labels ["Set 2", none], entryIndexes [1, 4] and start 1.
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const SetlistEntry &entry = entries[static_cast<std::size_t>(i)];
        if (entry.isBreak()) {
            pendingLabel = entry.breakLabel();
            continue;
        }
        const Song *song = loadedSong(entry.songId());
        if (song == nullptr)
            continue;
        // A break ahead of the first played song has no song to attach to and is dropped; of
        // several breaks in a row the last wins.
        if (!played.empty() && pendingLabel)
            labels.back() = pendingLabel;
        pendingLabel.reset();
        if (i == requestedIndex)
            start = static_cast<int>(played.size());
        played.push_back(SetlistPlayEntry{*song, entry});
        labels.emplace_back();
        entryIndexes.push_back(i);
    }
    // The requested index was a break, an unloaded song or outside the list.
    if (!start)
        return std::nullopt;
    return SetlistPlayBuild{SetlistPlayContext(std::move(played), *start, std::move(labels), std::move(onEntryChanged)),
                            std::move(entryIndexes)};
}
