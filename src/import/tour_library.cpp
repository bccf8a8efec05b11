#include "import/tour_library.h"

#include "import/sample_songs.h"
#include "repository/band_repository.h"
#include "repository/first_value.h"
#include "repository/repositories.h"
#include "repository/setlist_repository.h"
#include "repository/song_art_repository.h"
#include "repository/song_repository.h"

namespace {
const QString kLocalBandCode = QStringLiteral("LOCAL1");
const QString kTourArtist = QStringLiteral("StageQuire");
} // namespace

Task<FirstRunBands> TourLibrary::seedFirstRunBands(QString updatedBy)
{
    BandRepository &bands = m_samples.repositories().bands();
    // Named arguments only: g++ 12 mishandles temporaries inside a co_await expression.
    const QString myBand = QStringLiteral("My Band");
    const QString tourBand = QStringLiteral("StageQuire Tour");
    const QString features = QStringLiteral("StageQuire Features");
    const QString chordProTour = QStringLiteral("ChordPro Tour");
    const std::optional<QString> freshId;
    co_await bands.create(myBand, kLocalBandCode, updatedBy, freshId);
    const Band tour = co_await bands.create(tourBand, kLocalBandCode, updatedBy, freshId);
    const QString tourId = tour.id();
    int seeded = co_await seedSetlist(tourFeatureAssets(), tourId, features, updatedBy);
    seeded += co_await seedSetlist(tourChordProAssets(), tourId, chordProTour, updatedBy);
    co_return FirstRunBands{tour, seeded};
}

Task<int> TourLibrary::seedSetlist(QList<ChartAsset> charts, QString bandId, QString name, QString updatedBy)
{
    const SampleSongsResult songs = co_await m_samples.ensureSongsFromChartAssets(charts, bandId, updatedBy);
    std::vector<SetlistEntry> entries;
    for (const Song &song : songs.songs)
        entries.emplace_back(SetlistEntry::Fields{.songId = song.id(), .order = qint64(entries.size())});
    const int count = int(entries.size());
    co_await m_samples.repositories().setlists().create(bandId, std::move(entries), name, updatedBy);
    co_return count;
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
        map.insert(m_samples.readChart(chart.chartPath).title(), *chart.picturePath);
        map.insert(chart.fixedTitle, *chart.picturePath);
    }
}

Task<int> TourLibrary::backfillFirstRunTourArt()
{
    const QHash<QString, QString> pictures = tourTitleToArtAssetPath();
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
            if (picture == pictures.constEnd() || song.artist() != kTourArtist || !song.tags().contains(kSampleTag))
                continue;
            // A picture of another name is the user's own choice.
            const QString fileName = picture->section(QLatin1Char('/'), -1);
            const auto current = art.find(song.id());
            if (current != art.end() && current->second.fileName() != fileName)
                continue;
            co_await m_samples.attachPicture(song.id(), *picture);
            ++attached;
        }
    }
    co_return attached;
}
