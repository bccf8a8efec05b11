/*
 * Joins five watched lists of a band into one content value for its listeners. The first
 * subscription starts the watches and releasing the last one stops them. Each delivery is stored
 * in its own slot and then triggers an attempt to emit all five together.
 */
#include "band_rules/band_activity_content.h"

#include "data/repository/note_repository.h"
#include "data/repository/repositories.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"

BandActivityContentWatch::BandActivityContentWatch(Repositories &repositories, QString bandId)
    : m_repositories(repositories), m_bandId(std::move(bandId))
{
}

Subscription BandActivityContentWatch::subscribe(Listeners<BandActivityContent>::Callback callback)
{
    // Added before start, so a list that delivers while being subscribed to already finds this
    // listener.
    Subscription listener = m_listeners.add(std::move(callback));
    if (m_listenerCount++ == 0)
        start();
    // The weak pointer expires with the watch, so a subscription released after that leaves the
    // counter and stop alone.
    return Subscription([this, alive = std::weak_ptr(m_alive), listener = std::make_shared<Subscription>(std::move(listener))] {
        listener->release();
        if (alive.lock() && --m_listenerCount == 0)
            stop();
    });
}

template<typename T>
void BandActivityContentWatch::follow(Watch<T> &watch, WatchedPtr<std::vector<T>> source)
{
    watch.source = std::move(source);
    // Captures the slot by reference, which works because the slots are members and the class
    // cannot be copied.
    watch.subscription = watch.source->subscribe([this, &watch](const std::vector<T> &list) {
        watch.latest = list;
        emitWhenComplete();
    });
}

void BandActivityContentWatch::start()
{
    follow(m_songs, m_repositories.songs().watchAll(m_bandId));
    follow(m_deletedSongs, m_repositories.songs().watchDeleted(m_bandId));
    follow(m_setlists, m_repositories.setlists().watchAll(m_bandId));
    follow(m_deletedSetlists, m_repositories.setlists().watchDeleted(m_bandId));
    follow(m_notes, m_repositories.notes().watchAll(m_bandId));
}

void BandActivityContentWatch::stop()
{
    // The subscriptions are released before the sources they belong to are dropped; the latest
    // values are left in place.
    for (Subscription *subscription : {&m_songs.subscription, &m_deletedSongs.subscription, &m_setlists.subscription,
                                       &m_deletedSetlists.subscription, &m_notes.subscription})
        subscription->release();
    m_songs.source.reset();
    m_deletedSongs.source.reset();
    m_setlists.source.reset();
    m_deletedSetlists.source.reset();
    m_notes.source.reset();
}

void BandActivityContentWatch::emitWhenComplete()
{
    // An unset slot means not yet delivered, which differs from an empty list: a band with five
    // empty lists still emits.
    if (!m_songs.latest || !m_deletedSongs.latest || !m_setlists.latest || !m_deletedSetlists.latest || !m_notes.latest)
        return;
    m_listeners.deliver({*m_songs.latest, *m_deletedSongs.latest, *m_setlists.latest, *m_deletedSetlists.latest, *m_notes.latest});
}

std::unique_ptr<BandActivityContentWatch> watchBandActivityContent(Repositories &repositories, QString bandId)
{
    return std::make_unique<BandActivityContentWatch>(repositories, std::move(bandId));
}
