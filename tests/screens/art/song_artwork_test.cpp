/*
 * Checks which picture SongArtwork shows for a song and when it changes. The widget tries its
 * candidates in turn, such as the song's own art or the cover found through its link, and falls
 * back on a generated picture if none loads. Downloads go to a local fake server that records the
 * paths asked for, and the lookup service is a fake whose answers a test can hold back or announce
 * later. Since all this runs through the event loop, the tests process events until the state they
 * expect is reached.
 */
#include "screens/art/generated_art.h"
#include "screens/art/song_artwork.h"

#include "data/art/folder_art_disk_cache.h"
#include "data/art/song_art_service.h"
#include "data/db/app_database.h"
#include "data/files/sqlite_song_art_repository.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_metadata_services.h"
#include "fakes/virtual_clock.h"
#include "screen_models/art/artwork_downloads.h"
#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "shell/home/song_art_scope.h"
#include "support/event_loop.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QString kTrackLink = QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC");

// Encodes a real JPEG, so the picture goes through the same decoding as a downloaded one. The
// format loses detail, so tests compare its colours with a threshold and not exactly.
QByteArray artworkJpeg(QSize size, QColor color = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return bytes;
}

// The id is fixed, so art attached to "song-1" belongs to each song built here. The title and
// artist give the name of the generated picture.
SongSummary songWith(std::optional<QString> spotifyUrl, std::optional<QString> youtubeUrl = std::nullopt)
{
    SongSummary::Fields fields;
    fields.id = QStringLiteral("song-1");
    fields.title = QStringLiteral("Night Drive");
    fields.artist = QStringLiteral("The Lanterns");
    fields.spotifyUrl = std::move(spotifyUrl);
    fields.youtubeUrl = std::move(youtubeUrl);
    return SongSummary(std::move(fields));
}

class SongArtworkTest : public ::testing::Test {
protected:
    // A lookup answer whose cover lies on the fake server, so the download that follows can be
    // seen in requestedPaths.
    SpotifyOEmbedMetadata coverAt(const QString &path) const
    {
        return SpotifyOEmbedMetadata({.url = kTrackLink, .thumbnailUrl = server.url(path).toString()});
    }

    FakeHttpServer server;
    VirtualClock clock;
    FolderArtDiskCache disk{clock};
    // The order of these members counts: the downloads and the disk cache use the clock, and the
    // images use both of them.
    ArtworkDownloads downloads{clock, Env::dev};
    ArtworkImages images{disk, downloads};
    GeneratedArtPixmaps generated{ArtHues{210, 30}};
    FakeSpotifyMetadataService metadata;
};

} // namespace

TEST_F(SongArtworkTest, WithoutSourcesTheGeneratedPictureOfTitleAndArtistShows)
{
    SongArtwork artwork({images, generated}, {songWith(std::nullopt), &metadata, 64, 5});
    processPendingEvents();
    EXPECT_EQ(artwork.picture(), std::nullopt);
    EXPECT_EQ(artwork.generatedName(), QStringLiteral("Night Drive|The Lanterns"));
    EXPECT_EQ(artwork.size(), QSize(64, 64));
    EXPECT_TRUE(server.requestedPaths.isEmpty());
}

TEST_F(SongArtworkTest, ASpotifyPictureAppearsOnceItsLinkIsReportedResolved)
{
    SongArtwork artwork({images, generated}, {songWith(kTrackLink), &metadata, 190, 0});
    processPendingEvents();
    EXPECT_EQ(artwork.picture(), std::nullopt);
    // The link was looked up once and nothing was found; the widget now waits for news about it.
    EXPECT_EQ(metadata.calls, 1);

    // The high-resolution form fails, so the cover itself is the next candidate.
    metadata.answers.insert(kTrackLink, coverAt(QStringLiteral("/image/ab67616d00001e02cover")));
    server.answers.insert(QStringLiteral("/image/ab67616d0000b273cover"), {404, QByteArray()});
    server.answers.insert(QStringLiteral("/image/ab67616d00001e02cover"), {200, artworkJpeg(QSize(300, 300))});
    // News of another link. An unchanged count of calls proves that the widget compares links
    // before it asks again.
    metadata.resolved.publish({QStringLiteral("https://open.spotify.com/track/other")});
    processPendingEvents();
    EXPECT_EQ(metadata.calls, 1) << "another link's news changes nothing";

    metadata.resolved.publish({kTrackLink});
    ASSERT_TRUE(processEventsUntil([&] { return artwork.picture().has_value(); }));
    EXPECT_EQ(artwork.picture()->width(), 190);
    // Both paths in this order: the larger form made from the cover's address first, then the
    // cover after the 404. The 300 wide cover is shown 190 wide.
    EXPECT_EQ(server.requestedPaths,
              (QStringList{QStringLiteral("/image/ab67616d0000b273cover"), QStringLiteral("/image/ab67616d00001e02cover")}));
    saveWidgetGrab(artwork, QStringLiteral("song_artwork_cover"));
}

TEST_F(SongArtworkTest, TheOtherCandidatesDoNotWaitForTheSpotifyLookup)
{
    metadata.held = Gate();
    metadata.answers.insert(kTrackLink, coverAt(QStringLiteral("/image/cover")));
    server.answers.insert(QStringLiteral("/image/cover"), {200, artworkJpeg(QSize(64, 64))});
    // Built without the service so that the spy is in place before the lookup starts;
    // setMetadataService then sets the chain going.
    SongArtwork artwork({images, generated}, {songWith(kTrackLink), nullptr, 40, 0});
    QSignalSpy changed(&artwork, &SongArtwork::pictureChanged);
    artwork.setMetadataService(&metadata);
    processPendingEvents();
    EXPECT_EQ(changed.count(), 1) << "the chain ended on the generated picture while the lookup waits";
    EXPECT_EQ(artwork.picture(), std::nullopt);

    // The lookup now ends, and its cover replaces the generated picture although the chain had
    // already finished.
    metadata.held->release();
    ASSERT_TRUE(processEventsUntil([&] { return artwork.picture().has_value(); }));
    EXPECT_EQ(server.requestedPaths, QStringList{QStringLiteral("/image/cover")});
}

TEST_F(SongArtworkTest, EveryFailedCandidateLeavesTheGeneratedPictureAndTheNextBuildAsksAgain)
{
    metadata.answers.insert(kTrackLink, coverAt(QStringLiteral("/image/empty")));
    // A status of 200 with an empty body is a failure too, as there is nothing to decode.
    server.answers.insert(QStringLiteral("/image/empty"), {200, QByteArray()});
    SongArtwork artwork({images, generated}, {songWith(kTrackLink), &metadata, 40, 0});
    QSignalSpy settled(&artwork, &SongArtwork::pictureChanged);
    // The signal also comes when the candidates run out, which gives the test something to wait
    // for when no picture appears.
    ASSERT_TRUE(processEventsUntil([&] { return settled.count() == 1; })); // every candidate tried
    EXPECT_EQ(server.requestedPaths.size(), 1);
    EXPECT_EQ(artwork.picture(), std::nullopt);

    server.answers.insert(QStringLiteral("/image/empty"), {200, artworkJpeg(QSize(64, 64))});
    // The same song again. The second request shows that a failed download is not remembered as
    // final.
    artwork.setSong(songWith(kTrackLink));
    ASSERT_TRUE(processEventsUntil([&] { return artwork.picture().has_value(); }));
    EXPECT_EQ(server.requestedPaths.size(), 2);
}

TEST_F(SongArtworkTest, ALateResultOfAnEarlierSongIsDropped)
{
    metadata.answers.insert(kTrackLink, coverAt(QStringLiteral("/image/slow")));
    server.answers.insert(QStringLiteral("/image/slow"), {200, artworkJpeg(QSize(64, 64)), true, true});
    SongArtwork artwork({images, generated}, {songWith(kTrackLink), &metadata, 40, 0});
    // The request must have reached the server before the song changes; otherwise there would be
    // no late result to drop.
    ASSERT_TRUE(processEventsUntil([&] { return server.requestedPaths.size() == 1; }));
    artwork.setSong(songWith(std::nullopt));
    server.release();
    // Waits for the image itself to be ready, because the widget gives no sign when it ignores a
    // result. Without this the last check could pass before the download had ended.
    processEventsUntil([&] { return images.ready(ArtworkImageKey::network(server.url("/image/slow").toString(), 40)).has_value(); }, 3000);
    processPendingEvents();
    EXPECT_EQ(artwork.picture(), std::nullopt);
}

TEST_F(SongArtworkTest, TheSongsOwnArtShowsAndANewVersionShowsTheNewPicture)
{
    QTemporaryDir root;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    SqliteSongArtRepository repository(*database, clock);
    QWidget *holder = new QWidget;
    SongArtScope scope(repository, [path = root.path()]() -> Task<QString> { co_return path; }, holder);
    auto *artwork = new SongArtwork({images, generated}, {songWith(std::nullopt), &metadata, 40, 0}, holder);
    // Differs from the other widget only in the last value, which turns the song's own art off, so
    // both see the same attachments.
    auto *ignoring = new SongArtwork({images, generated}, {songWith(std::nullopt), &metadata, 40, 0, true}, holder);
    scope.show();
    // Waits for an empty database job and then handles events, three times over, because the
    // handling of one result may start another job.
    auto settleDatabase = [&] {
        for (int i = 0; i < 3; ++i) {
            awaitTask(database->run([](DbSession &) {}));
            processPendingEvents();
        }
    };
    settleDatabase();
    EXPECT_EQ(artwork->picture(), std::nullopt);

    awaitTask(scope.service().store().attach(QStringLiteral("song-1"), artworkJpeg(QSize(80, 80), Qt::blue), QStringLiteral("a.jpg"), true));
    settleDatabase();
    ASSERT_TRUE(processEventsUntil([&] { return artwork->picture().has_value(); }));
    EXPECT_EQ(artwork->picture()->size(), QSize(40, 40)) << "decoded at the shown width";
    EXPECT_GT(artwork->picture()->pixelColor(20, 20).blue(), 200);

    // The same file replaced by another of another size and time.
    clock.advance(std::chrono::seconds(1));
    awaitTask(scope.service().store().attach(QStringLiteral("song-1"), artworkJpeg(QSize(60, 60), Qt::green), QStringLiteral("b.jpg"), true));
    settleDatabase();
    // The blue picture is still on show at first, so waiting for just any picture would end too
    // early; the colour tells the new one from the old.
    ASSERT_TRUE(processEventsUntil([&] { return artwork->picture() && artwork->picture()->pixelColor(20, 20).green() > 200; }));
    EXPECT_EQ(ignoring->picture(), std::nullopt) << "told to ignore the song's own art";
}

TEST_F(SongArtworkTest, TheGeneratedPictureRepaintsWhenTheThemeHuesChange)
{
    GeneratedArt art(generated, QStringLiteral("Friday set"), 48);
    art.show();
    const QImage before = art.grab().toImage();
    // The name and the size stay the same, so a difference between the two grabs can only come
    // from the hues.
    generated.hues().set(ArtHues{20, 120});
    const QImage after = art.grab().toImage();
    EXPECT_NE(before, after);
    EXPECT_EQ(art.size(), QSize(48, 48));
}
