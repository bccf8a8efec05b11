#pragma once

#include "common/async/task.h"
#include "records/setlist_entry.h"
#include "records/song.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One playable entry of a set: the song row with its chart, and the set's entry with its overrides.
struct SetlistPlayEntry {
    Song song;
    SetlistEntry entry;
};

// A set being played: its playable songs in set order, the current one, and the label of the break
// after each. Copies share the entries list, so a replaced entry reaches every copy.
class SetlistPlayContext {
public:
    // Called with (play index, new entry) when a page changes an entry's key or capo while playing.
    using EntryChanged = std::function<Task<>(int playIndex, SetlistEntry entry)>;

    // `entries` is not empty, `index` lies inside it and `breakLabels` is as long as it. The context's
    // onEntryChanged first replaces the entry in the shared list, then calls the given callback.
    SetlistPlayContext(std::vector<SetlistPlayEntry> entries, int index, std::vector<std::optional<QString>> breakLabels,
                       EntryChanged onEntryChanged);

    const std::vector<SetlistPlayEntry> &entries() const { return *m_entries; }
    int index() const { return m_index; }
    const SetlistPlayEntry &current() const { return (*m_entries)[static_cast<std::size_t>(m_index)]; }
    const std::vector<std::optional<QString>> &breakLabels() const { return *m_breakLabels; }
    const EntryChanged &onEntryChanged() const { return m_onEntryChanged; }

    // The same set at another position.
    SetlistPlayContext atIndex(int index) const;
    // The label of the break after the current entry; none at the last entry.
    std::optional<QString> upcomingBreakLabel() const;

private:
    std::shared_ptr<std::vector<SetlistPlayEntry>> m_entries;
    int m_index;
    std::shared_ptr<const std::vector<std::optional<QString>>> m_breakLabels;
    EntryChanged m_onEntryChanged;
};

// A context built from a set's entries, and where each play entry stands among them.
struct SetlistPlayBuild {
    SetlistPlayContext context;
    std::vector<int> entryIndexes; // per play entry, its index in the set's entries
};

// Walks the set's entries in display order: breaks before the first playable song and after the last
// are dropped, of consecutive breaks the last label wins, and an entry whose song is not among
// `loadedSong` (gives the loaded row or none) is skipped without touching a pending label. None when
// the requested entry is a break or its song did not load.
std::optional<SetlistPlayBuild> buildSetlistPlayContext(const std::vector<SetlistEntry> &entries,
                                                        const std::function<const Song *(const QString &songId)> &loadedSong,
                                                        int requestedIndex, SetlistPlayContext::EntryChanged onEntryChanged);
