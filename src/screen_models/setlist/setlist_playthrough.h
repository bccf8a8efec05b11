#pragma once

#include "common/async/generation.h"
#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "screen_models/library/library_song_sequence.h"
#include "screen_models/setlist/setlist_play_context.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What a song page does when the play-through moves it.
class SetlistPlaythroughHost {
public:
    virtual ~SetlistPlaythroughHost() = default;
    // Show this song; the entry carries the set's overrides (none outside a set).
    virtual void enterSong(const Song &song, const std::optional<SetlistEntry> &entry) = 0;
    // After the set moved to another of its entries.
    virtual void didChangePlayEntry(const SetlistPlayEntry &entry) = 0;
};

// Carries a song page through a set, or, outside a set, through the library list it was opened
// from. Owned by the page; a library load that ends after it is gone, or after a newer step
// started, changes nothing.
class SetlistPlaythrough {
public:
    using SongLoader = std::function<Task<std::optional<Song>>(QString songId)>;

    explicit SetlistPlaythrough(SetlistPlaythroughHost &host) : m_host(host) {}

    // Stores the context and enters the song with the current entry (none without a context).
    void initPlaythrough(std::optional<SetlistPlayContext> context, const Song &song);
    void initLibrarySequence(std::optional<LibrarySongSequence> sequence, SongLoader loader);

    const std::optional<SetlistPlayContext> &context() const { return m_context; }
    const std::optional<LibrarySongSequence> &librarySequence() const { return m_sequence; }
    // The position a library step is loading, while it loads.
    std::optional<int> pendingLibraryPosition() const { return m_pendingPosition; }

    bool hasNext() const;
    bool hasPrevious() const;
    // In a set: one entry on, or back; a set does not wrap. Outside: one song of the library list.
    void goNext();
    void goPrevious();
    // Moves the set to that play entry; nothing outside a set or outside its entries.
    void goToIndex(int index);
    // "2 / 5": the set's position, else the library list's committed one, else none.
    std::optional<QString> sequencePositionLabel() const;

private:
    Task<> goLibrary(int delta);
    Task<> stepLibrary(int delta, int target, quint64 generation);

    SetlistPlaythroughHost &m_host;
    std::optional<SetlistPlayContext> m_context;
    std::optional<LibrarySongSequence> m_sequence;
    SongLoader m_loader;
    Generation m_steps;
    std::optional<int> m_pendingPosition;
    LifeGuard m_life;
};
