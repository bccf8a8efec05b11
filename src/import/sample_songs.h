#pragma once

#include "common/async/task.h"
#include "data/files/song_scoped_file_store.h"
#include "data/repository/new_library_rows.h"
#include "import/sample_assets.h"
#include "import/song_draft.h"
#include "records/song.h"

#include <QList>
#include <QString>
#include <vector>

class AssetBundle;
class Repositories;

// The song fields a shipped chart gives.
SongDraft readShippedChart(AssetBundle &assets, const QString &chartPath);

// The tag of every song made from the shipped charts.
inline const QString kSampleTag = QStringLiteral("Sample");

// What adding shipped charts to a band gave: one song per chart, in chart order, and how
// many of them were created or brought back from the trash.
struct SampleSongsResult {
    std::vector<Song> songs;
    int created = 0;
};

// Songs made from the charts and pictures that ship with the application.
class SampleSongs {
public:
    // Art lands under the root that artDirectory answers.
    SampleSongs(Repositories &repositories, AssetBundle &assets, DirectoryProvider artDirectory)
        : m_repositories(repositories), m_assets(assets), m_artDirectory(std::move(artDirectory))
    {
    }

    // The seven sample songs in the band: created once, restored from the trash, never doubled.
    Task<SampleSongsResult> ensureSampleSongs(QString bandId, QString updatedBy);
    // A song per chart, matched by its title: a trashed song of that title is restored (it wins
    // over a live one), a live one is kept, else a new "Sample" song is created with its picture.
    // A failure ends the call; songs written before it stay.
    Task<SampleSongsResult> ensureSongsFromChartAssets(QList<ChartAsset> charts, QString bandId, QString updatedBy);

    // The song fields a shipped chart gives.
    SongDraft readChart(const QString &chartPath);
    // The "Sample" song a shipped chart makes in the band.
    NewSong newSampleSong(const QString &chartPath, const QString &bandId, const QString &updatedBy);
    // Stores the shipped picture as the song's art, under the picture's file name.
    Task<> attachPicture(QString songId, QString picturePath);
    // Stores the shipped picture's file alone, for a song whose row is written later with
    // the answered art row.
    Task<NewSongFile> storePicture(QString songId, QString picturePath);

    Repositories &repositories() const { return m_repositories; }

private:
    Repositories &m_repositories;
    AssetBundle &m_assets;
    DirectoryProvider m_artDirectory;
};
