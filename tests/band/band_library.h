/*
 * Gives the band tests an in-memory database behind the real SQLite repositories, with short
 * helpers that write one band, song, setlist, note or membership and return once the write has
 * ended. A test can therefore read back at once what it wrote. The clock and identity are shared
 * by the repositories, so a test that moves the clock moves it for the database too.
 */
#pragma once

#include "band_rules/local_band_merge.h"
#include "data/repository/band_repository.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/repository/membership_repository.h"
#include "data/repository/note_repository.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

// A library in memory with the steps the band tests write it by.
struct BandLibrary {
    // The order of these members matters: the database takes the clock, and the repositories take
    // the database, clock and identity. They are destroyed in reverse.
    VirtualClock clock;
    LocalIdentity identity;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    SqliteRepositories repositories{*database, clock, identity};

    // The one shipped chart of these tests.
    const ShippedSamples shipped = {{QStringLiteral("Shipped"), QStringLiteral("The Samples"), QStringLiteral("[G]shipped chart")}};

    // A test passes an id when the band must match one on a service; otherwise the repository is
    // left to supply it.
    Band band(const QString &name, const QString &code, const std::optional<QString> &id = std::nullopt)
    {
        return awaitTask(repositories.bands().create(name, code, QStringLiteral("local-user"), id));
    }

    Song song(const QString &bandId, const QString &title, const QString &artist = {}, QStringList tags = {},
              const QString &body = QStringLiteral("[C]mine"))
    {
        return awaitTask(repositories.songs().create({.bandId = bandId,
                                                      .updatedBy = QStringLiteral("local-user"),
                                                      .details = {.title = title, .artist = artist, .tags = tags, .chordproBody = body}}));
    }

    // A song exactly as the shipped chart made it.
    Song sample(const QString &bandId)
    {
        // Title, artist, tag and body all match the shipped chart. A song with another body no
        // longer counts as an untouched sample.
        return song(bandId, shipped[0].title, shipped[0].artist, {QStringLiteral("Sample")}, shipped[0].chordproBody);
    }

    Setlist setlist(const QString &bandId, const QStringList &songIds)
    {
        std::vector<SetlistEntry> entries;
        // The order is the number of entries so far, and the six characters of "break:" are cut
        // off. {"s1", "break:Pause", "s2"} gives song s1 at 0, a break with "Pause" at 1 and song
        // s2 at 2.
        for (const QString &id : songIds)
            entries.push_back(id.startsWith(QLatin1String("break:")) ? SetlistEntry::breakEntry(id.mid(6), qint64(entries.size()))
                                                                      : SetlistEntry({.songId = id, .order = qint64(entries.size())}));
        return awaitTask(repositories.setlists().create(bandId, entries, QStringLiteral("Set"), QStringLiteral("local-user")));
    }

    // The owner is both the note's member and its last writer.
    Note note(const QString &bandId, const QString &songId, const QString &owner = QStringLiteral("local-user"))
    {
        return awaitTask(repositories.notes().create(
            {.bandId = bandId, .body = QStringLiteral("watch the bridge"), .memberId = owner, .songId = songId, .updatedBy = owner}));
    }

    void member(const QString &bandId, const QString &uid, MembershipRole role)
    {
        // The uid also serves as display name and as the writer of the row.
        awaitTask(repositories.memberships().create(bandId, uid, uid, role, uid));
    }

    template<typename T>
    T first(WatchedPtr<T> watched)
    {
        // Turns a watched query into a single read: it waits for the first value and takes over
        // the watch.
        return awaitTask(firstValue(std::move(watched)));
    }
};
