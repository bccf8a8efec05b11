/*
 * Moves a song page through a set or, without one, through a library list; a set takes precedence
 * when both are present. Set steps happen at once, since the context already holds the songs.
 * Library steps load asynchronously: m_pendingPosition runs ahead while a song loads, and
 * m_sequence follows only when one arrives. Each accepted library step starts a new generation,
 * which makes a load still running for an older step give up.
 */
#include "screen_models/setlist/setlist_playthrough.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"

namespace {

// The index counts from 0, so index 1 of 5 reads "2 / 5".
QString positionLabel(int index, std::size_t count)
{
    return QString::number(index + 1) + QStringLiteral(" / ") + QString::number(count);
}

} // namespace

void SetlistPlaythrough::initPlaythrough(std::optional<SetlistPlayContext> context, const Song &song)
{
    m_context = std::move(context);
    // The context is stored first, so a host that asks for it inside enterSong gets the new one.
    m_host.enterSong(song, m_context ? std::optional<SetlistEntry>(m_context->current().entry) : std::nullopt);
}

void SetlistPlaythrough::initLibrarySequence(std::optional<LibrarySongSequence> sequence, SongLoader loader)
{
    m_sequence = std::move(sequence);
    m_loader = std::move(loader);
}

bool SetlistPlaythrough::hasNext() const
{
    if (m_context)
        return m_context->index() + 1 < static_cast<int>(m_context->entries().size());
    if (m_sequence)
        return m_sequence->index + 1 < static_cast<int>(m_sequence->songIds.size());
    return false;
}

bool SetlistPlaythrough::hasPrevious() const
{
    if (m_context)
        return m_context->index() > 0;
    if (m_sequence)
        return m_sequence->index > 0;
    return false;
}

void SetlistPlaythrough::goNext()
{
    if (m_context) {
        if (hasNext())
            goToIndex(m_context->index() + 1);
    } else if (m_sequence) {
        // hasNext is not asked here, because it looks at the committed index while goLibrary
        // counts from the pending one.
        fireAndForget(goLibrary(+1), QStringLiteral("library step"));
    }
}

void SetlistPlaythrough::goPrevious()
{
    if (m_context) {
        if (hasPrevious())
            goToIndex(m_context->index() - 1);
    } else if (m_sequence) {
        fireAndForget(goLibrary(-1), QStringLiteral("library step"));
    }
}

void SetlistPlaythrough::goToIndex(int index)
{
    if (!m_context || index < 0 || index >= static_cast<int>(m_context->entries().size()))
        return;
    m_context = m_context->atIndex(index);
    // A copy, so it stays intact if the host moves the set or changes an entry during enterSong.
    const SetlistPlayEntry entry = m_context->current();
    m_host.enterSong(entry.song, entry.entry);
    m_host.didChangePlayEntry(entry);
}

std::optional<QString> SetlistPlaythrough::sequencePositionLabel() const
{
    if (m_context)
        return positionLabel(m_context->index(), m_context->entries().size());
    if (m_sequence)
        return positionLabel(m_sequence->index, m_sequence->songIds.size());
    return std::nullopt;
}

Task<> SetlistPlaythrough::goLibrary(int delta)
{
    if (!m_sequence || !m_loader)
        co_return;
    // Quick presses add up: from index 3 the first press loads 4, and a second one during that
    // load aims at 5.
    const int start = m_pendingPosition.value_or(m_sequence->index);
    const int target = start + delta;
    // Returns before the generation advances, so a step past either end does not cancel a running
    // load.
    if (target < 0 || target >= static_cast<int>(m_sequence->songIds.size()))
        co_return;
    const quint64 generation = m_steps.advance();
    // Named first: g++ 12 destroys temporaries of a co_await expression twice.
    Task<> step = stepLibrary(delta, target, generation);
    co_await step;
}

Task<> SetlistPlaythrough::stepLibrary(int delta, int target, quint64 generation)
{
    // Taken before the first wait, because afterwards this object may be gone and the token is
    // what tells.
    const LifeToken alive = m_life.token();
    const int count = static_cast<int>(m_sequence->songIds.size());
    try {
        // Songs that load as none are passed over in the same direction: if 4 and 5 are missing, a
        // step on from 3 lands on 6.
        for (; target >= 0 && target < count; target += delta) {
            m_pendingPosition = target;
            Task<std::optional<Song>> load = m_loader(m_sequence->songIds[static_cast<std::size_t>(target)]);
            const std::optional<Song> song = co_await load;
            // Life is tested first, since m_steps goes away with the object. An outdated step
            // leaves m_pendingPosition alone, as it now belongs to the newer step.
            if (!alive || !m_steps.isCurrent(generation))
                co_return;
            if (song) {
                // Position and sequence are settled before the host is called, so it sees the
                // finished step.
                m_pendingPosition.reset();
                m_sequence = m_sequence->atIndex(target);
                m_host.enterSong(*song, std::nullopt);
                co_return;
            }
        }
    } catch (...) {
        if (!alive)
            co_return;
        // A failed load ends the step instead of trying the next song, and the pending position is
        // then cleared below if no newer step has begun.
        logDebug(QStringLiteral("Library step: the song did not load: ") + describeException(std::current_exception()));
    }
    // Every remaining song was missing, or the load failed: the shown song stays.
    if (m_steps.isCurrent(generation))
        m_pendingPosition.reset();
}
