/*
 * Gives the seeding tests a library with real repositories and the shipped assets, writing art
 * files to a temporary folder. Members are built in the order they are declared, and later ones
 * use earlier ones: repositories need identity, samples need repositories and assets, tour needs
 * samples. Keep that order when adding members.
 */
#pragma once

#include "data/repository/first_value.h"
#include "data/sqlite/library_fixture.h"
#include "data/sqlite_repositories.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"

#include <QDir>
#include <QTemporaryDir>

// A fresh library with the shipped assets, its art files in a temporary folder.
struct SampleLibrary : LibraryFixture {
    QTemporaryDir artRoot;
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    ResourceAssetBundle assets;
    // The coroutine reads root from its closure, so the closure must outlive the tasks it starts.
    SampleSongs samples{repositories, assets, [root = artRoot.path()]() -> Task<QString> { co_return root; }};
    TourLibrary tour{samples};

    Band band(const QString &name)
    {
        return awaitTask(repositories.bands().create(name, QStringLiteral("LOCAL1"), QStringLiteral("u")));
    }
    std::vector<Song> liveSongs(const QString &bandId) { return awaitTask(firstValue(repositories.songs().watchAll(bandId))); }
    SongArtRefs art() { return awaitTask(firstValue(repositories.songArt().watchAll())); }
    // Art is stored by song id as .jpg, whatever the asset was called.
    bool artFileExists(const QString &songId)
    {
        return QDir(artRoot.path()).exists(QStringLiteral("song_art/") + songId + QStringLiteral(".jpg"));
    }
};

inline QStringList titlesOf(const std::vector<Song> &songs)
{
    QStringList titles;
    for (const Song &song : songs)
        titles << song.title();
    return titles;
}
