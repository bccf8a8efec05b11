/*
 * Writes the first-run library and later puts shipped pictures back on the tour songs. Seeding
 * stores picture files while it collects bands, songs, setlists and the active-band setting in one
 * NewLibraryRows, which is handed over at the very end. The backfill maps titles to pictures from
 * the same two asset lists, then goes through the songs of each band and attaches a picture where
 * title, artist, tag and present art allow it.
 */
#include "import/tour_library.h"

#include "common/uuid.h"
#include "data/repository/band_repository.h"
#include "data/repository/first_value.h"
#include "data/repository/new_library_rows.h"
#include "data/repository/repositories.h"
#include "data/repository/song_art_repository.h"
#include "data/repository/song_repository.h"
#include "import/sample_songs.h"

namespace {
const QString kLocalBandCode = QStringLiteral("LOCAL1");
const QString kTourArtist = QStringLiteral("StageQuire");
const QString kActiveBandIdKey = QStringLiteral("activeBandId");
} // namespace

Task<FirstRunBands> TourLibrary::seedFirstRunBands(QString updatedBy)
{
    // The ids are made here rather than on writing, because songs, setlists and the active-band
    // setting must name the tour band before any row exists.
    const QString tourId = newUuid();
    NewLibraryRows rows;
    // The order matters: the tour band is second, and the result below picks it with at(1).
    rows.bands = {{newUuid(), QStringLiteral("My Band"), kLocalBandCode, updatedBy},
                  {tourId, QStringLiteral("StageQuire Tour"), kLocalBandCode, updatedBy}};
    const std::vector<std::pair<QString, QList<ChartAsset>>> setlists{{QStringLiteral("StageQuire Features"), tourFeatureAssets()},
                                                                        {QStringLiteral("ChordPro Tour"), tourChordProAssets()}};
    int seeded = 0;
    for (const std::pair<QString, QList<ChartAsset>> &setlist : setlists) {
        std::vector<SetlistEntry> entries;
        for (const ChartAsset &chart : setlist.second) {
            NewLibraryRows::NewSongRow song{newUuid(), m_samples.newSampleSong(chart.chartPath, tourId, updatedBy), std::nullopt};
            // Pictures first: a stop before the rows leaves only files that no row names,
            // which the start-up sweep takes.
            if (chart.picturePath)
                song.art = co_await m_samples.storePicture(song.id, *chart.picturePath);
            // The size is read before the entry is added, so orders run 0, 1, 2 within each
            // setlist. This must come before the move below, which empties the song row.
            entries.emplace_back(SetlistEntry::Fields{.songId = song.id, .order = qint64(entries.size())});
            rows.songs.push_back(std::move(song));
        }
        // Adds up the songs of both setlists; the total is returned with the tour band.
        seeded += int(entries.size());
        rows.setlists.push_back({tourId, setlist.first, std::move(entries), updatedBy});
    }
    rows.settings = {{kActiveBandIdKey, tourId}};
    const std::vector<Band> bands = co_await m_samples.repositories().createTogether(std::move(rows));
    co_return FirstRunBands{bands.at(1), seeded};
}

QHash<QString, QString> TourLibrary::tourTitleToArtAssetPath()
{
    QHash<QString, QString> map;
    addTourTitleArtMappings(map, tourFeatureAssets());
    addTourTitleArtMappings(map, tourChordProAssets());
    return map;
}

void TourLibrary::addTourTitleArtMappings(QHash<QString, QString> &map, const QList<ChartAsset> &charts)
{
    for (const ChartAsset &chart : charts) {
        if (!chart.picturePath)
            continue;
        // Two keys lead to one picture, so a song is found whether it carries the chart's present
        // title or the one it shipped with. When a title occurs twice, the later insert wins.
        map.insert(m_samples.readChart(chart.chartPath).details().title, *chart.picturePath);
        map.insert(chart.fixedTitle, *chart.picturePath);
    }
}

Task<int> TourLibrary::backfillFirstRunTourArt()
{
    const QHash<QString, QString> pictures = tourTitleToArtAssetPath();
    // Without pictures nothing can match, so the database is not read at all.
    if (pictures.isEmpty())
        co_return 0;
    Repositories &repositories = m_samples.repositories();
    WatchedPtr<SongArtRefs> artWatch = repositories.songArt().watchAll();
    WatchedPtr<std::vector<Band>> bandWatch = repositories.bands().watchAll();
    const SongArtRefs art = co_await firstValue(std::move(artWatch));
    const std::vector<Band> bands = co_await firstValue(std::move(bandWatch));
    int attached = 0;
    for (const Band &band : bands) {
        WatchedPtr<std::vector<Song>> songWatch = repositories.songs().watchAll(band.id());
        const std::vector<Song> songs = co_await firstValue(std::move(songWatch));
        for (const Song &song : songs) {
            const auto picture = pictures.constFind(song.title());
            // All three must match, so a user's own song that merely shares a tour title keeps its
            // art.
            if (picture == pictures.constEnd() || song.artist() != kTourArtist || !song.tags().contains(kSampleTag))
                continue;
            // A picture of another name is the user's own choice.
            const QString fileName = picture->section(QLatin1Char('/'), -1);
            // A song with no art, or with art of the same file name, goes on to be attached. The
            // returned number therefore includes songs that already had an art row of that name.
            const auto current = art.find(song.id());
            if (current != art.end() && current->second.fileName() != fileName)
                continue;
            co_await m_samples.attachPicture(song.id(), *picture);
            ++attached;
        }
    }
    co_return attached;
}
