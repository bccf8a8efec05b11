#pragma once

#include "band_rules/band_activity_feed.h"
#include "common/observable/listeners.h"
#include "data/repository/watched.h"

#include <QString>
#include <memory>
#include <optional>

class Repositories;

// The five watched lists of a band that the activity feed reads, shared by every listener. The
// lists are watched while someone listens; once all five have delivered, every delivery emits
// the latest five. After the last listener leaves the lists stay, so a new first listener hears
// the content again after the first delivery of any one list.
class BandActivityContentWatch {
public:
    BandActivityContentWatch(Repositories &repositories, QString bandId);
    BandActivityContentWatch(const BandActivityContentWatch &) = delete;
    BandActivityContentWatch &operator=(const BandActivityContentWatch &) = delete;

    [[nodiscard]] Subscription subscribe(Listeners<BandActivityContent>::Callback callback);

private:
    template<typename T>
    struct Watch {
        std::optional<std::vector<T>> latest;
        WatchedPtr<std::vector<T>> source;
        Subscription subscription;
    };

    void start();
    void stop();
    void emitWhenComplete();
    template<typename T>
    void follow(Watch<T> &watch, WatchedPtr<std::vector<T>> source);

    Repositories &m_repositories;
    QString m_bandId;
    int m_listenerCount = 0;
    Listeners<BandActivityContent> m_listeners;
    Watch<Song> m_songs;
    Watch<Song> m_deletedSongs;
    Watch<Setlist> m_setlists;
    Watch<Setlist> m_deletedSetlists;
    Watch<Note> m_notes;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

std::unique_ptr<BandActivityContentWatch> watchBandActivityContent(Repositories &repositories, QString bandId);
