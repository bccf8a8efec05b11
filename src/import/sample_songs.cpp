/*
 * Turns chart texts from the asset bundle into songs of a band and stores their pictures as song
 * art. Seeding reads the band's live and trashed songs once, indexes them by title, then creates,
 * restores or keeps one song for each chart. A title is known only after the chart text has been
 * converted and parsed, so the new song's fields are built before the lookup, even when an
 * existing song is then used.
 */
#include "import/sample_songs.h"

#include "chart/convert/chord_over_lyrics_converter.h"
#include "data/art/song_art_store.h"
#include "data/repository/first_value.h"
#include "data/repository/repositories.h"
#include "data/repository/song_repository.h"
#include "import/asset_bundle.h"
#include "import/chart_draft.h"

#include <map>

Task<SampleSongsResult> SampleSongs::ensureSampleSongs(QString bandId, QString updatedBy)
{
    return ensureSongsFromChartAssets(sampleSongAssets(), std::move(bandId), std::move(updatedBy));
}

Task<SampleSongsResult> SampleSongs::ensureSongsFromChartAssets(QList<ChartAsset> charts, QString bandId, QString updatedBy)
{
    SongRepository &songs = m_repositories.songs();
    // Trashed songs come last, so a trashed song wins over a live one of the same title.
    WatchedPtr<std::vector<Song>> liveWatch = songs.watchAll(bandId);
    WatchedPtr<std::vector<Song>> trashWatch = songs.watchDeleted(bandId);
    const std::vector<Song> live = co_await firstValue(std::move(liveWatch));
    const std::vector<Song> trashed = co_await firstValue(std::move(trashWatch));
    std::map<QString, Song> byTitle;
    for (const std::vector<Song> *list : {&live, &trashed}) {
        for (const Song &song : *list)
            byTitle.insert_or_assign(song.title(), song);
    }

    // Counts restored songs as created too: with seven charts, two of them in the trash and one
    // live, created ends at 6 while songs holds 7.
    SampleSongsResult result;
    for (const ChartAsset &chart : charts) {
        NewSong fields = newSampleSong(chart.chartPath, bandId, updatedBy);
        const auto found = byTitle.find(fields.details.title);
        if (found == byTitle.end()) {
            // The song must exist before its picture is attached, because the art is stored under
            // the new song's id. Restored and kept songs skip this step and their art is not
            // touched here.
            const Song song = co_await songs.create(std::move(fields));
            ++result.created;
            if (chart.picturePath)
                co_await attachPicture(song.id(), *chart.picturePath);
            result.songs.push_back(song);
        } else if (found->second.deleted()) {
            co_await songs.restore(found->second.id(), updatedBy);
            ++result.created;
            // The copy in the index was read before the restore and still says deleted, so the
            // same change is applied to it for the result instead of reading the song again.
            const SongChanges restored{.updatedBy = updatedBy, .deleted = false};
            result.songs.push_back(found->second.copyWith(restored));
        } else {
            result.songs.push_back(found->second);
        }
    }
    co_return result;
}

SongDraft readShippedChart(AssetBundle &assets, const QString &chartPath)
{
    return draftFromChartBody(convertChordOverLyricsToChordPro(assets.text(chartPath)));
}

SongDraft SampleSongs::readChart(const QString &chartPath)
{
    return readShippedChart(m_assets, chartPath);
}

NewSong SampleSongs::newSampleSong(const QString &chartPath, const QString &bandId, const QString &updatedBy)
{
    NewSong song{.bandId = bandId, .updatedBy = updatedBy, .details = readChart(chartPath).details()};
    // Replaces whatever tags the chart gave. TourLibrary's picture backfill recognises its songs
    // partly by this tag.
    song.details.tags = {kSampleTag};
    return song;
}

namespace {
QString pictureFileName(const QString &picturePath)
{
    // Takes the part after the last "/": "a/b/c.png" gives "c.png".
    return picturePath.section(QLatin1Char('/'), -1);
}
} // namespace

Task<> SampleSongs::attachPicture(QString songId, QString picturePath)
{
    SongArtStore store(m_repositories.songArt(), m_artDirectory);
    const QByteArray bytes = m_assets.bytes(picturePath);
    const QString fileName = pictureFileName(picturePath);
    co_await store.attach(songId, bytes, fileName);
}

Task<NewSongFile> SampleSongs::storePicture(QString songId, QString picturePath)
{
    SongArtStore store(m_repositories.songArt(), m_artDirectory);
    const QByteArray bytes = m_assets.bytes(picturePath);
    Task<NewSongFile> writing = store.writeFile(songId, bytes, pictureFileName(picturePath));
    co_return co_await writing;
}
