/*
 * Drives the Spotify controller through a fake web view and a hand-moved clock. A load starts the
 * host, serves the player page and opens it; the page then posts JSON messages (ready, update,
 * error), and the controller answers with scripts such as sqPlay() and sqSeek(). The fake records
 * host calls in order, while the fixture collects failure reports, links opened outside and log
 * lines. Several tests build on loadReady(), which ends with a loaded track and an empty call
 * list. Timers move only when a test advances the clock, and work started by a message or timer is
 * run with processPendingEvents().
 */
#include "media/spotify_player_controller.h"

#include "common/log.h"
#include "fakes/fake_webview_host.h"
#include "fakes/virtual_clock.h"
#include "media/unsupported_webview_host.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString kEmbedTrackId = QStringLiteral("4uLU6hMCjMI75M1A2tKUQC");
const QString kEmbedLink = QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC");
const QString kPlayerUrl = QStringLiteral("http://127.0.0.1:4711/player.html?uri=spotify:track:4uLU6hMCjMI75M1A2tKUQC");

// Builds the JSON the page posts for progress, with times in milliseconds. A duration of 0 stands
// for a length not yet known, as in the update sent while buffering.
QString embedUpdate(qint64 positionMs, qint64 durationMs, bool paused = false, bool buffering = false)
{
    // Each arg() call fills the lowest-numbered marker left, so the calls must follow the order %1
    // to %4.
    return QStringLiteral(R"({"type":"update","position":%1,"duration":%2,"paused":%3,"buffering":%4})")
        .arg(positionMs)
        .arg(durationMs)
        .arg(paused ? "true" : "false", buffering ? "true" : "false");
}

struct SpotifyPlayerFixture : ::testing::Test {
    SpotifyPlayerFixture()
    {
        // The hooks are set in the constructor body, when all members exist, including the lists
        // they write to, which are declared after the player.
        player.onPlaybackUnavailable = [this](SpotifyPlaybackFailure failure) { reports.push_back(failure); };
        player.onOpenExternally = [this](const QString &link) { opened << link; };
    }

    // Loaded and told by the page that the embed is ready: "sqPlay()" went out.
    void loadReady()
    {
        awaitTask(player.load(kEmbedLink, QStringLiteral("song-1"), QStringLiteral("Blue Moon"), kEmbedTrackId));
        web.post(QStringLiteral(R"({"type":"ready"})"));
        // Drops the start-up calls, so that a test's checks on the list see what happened after
        // the page was ready.
        web.calls.clear();
    }

    VirtualClock clock;
    FakeWebviews web;
    SpotifyPlayerController player{clock, web.factory()};
    std::vector<SpotifyPlaybackFailure> reports;
    QStringList opened;
    QStringList logged;
    ScopedLogSink sink{[this](LogChannel, const QString &line) { logged << line; }};
};

} // namespace

TEST_F(SpotifyPlayerFixture, ALoadServesThePlayerPageAndPlaysWhenTheEmbedIsReady)
{
    awaitTask(player.load(kEmbedLink, QStringLiteral("song-1"), QStringLiteral("Blue Moon"), kEmbedTrackId));
    // The page must be served before it can be loaded, and no play script is sent yet: that waits
    // for the page's ready message.
    EXPECT_EQ(web.calls, (QStringList{"initialize", "serve", "load:" + kPlayerUrl}));
    EXPECT_TRUE(web.live->servedPage.contains(QStringLiteral("sqResume"))) << "the player page comes from the resources";
    EXPECT_EQ(player.loadedSongId(), QStringLiteral("song-1"));
    EXPECT_TRUE(player.isBuffering());

    web.post(QStringLiteral(R"({"type":"ready"})"));
    EXPECT_EQ(web.calls.last(), QStringLiteral("script:sqPlay()"));
    web.post(embedUpdate(1200, 200'000));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(player.isBuffering());
    EXPECT_EQ(player.progress().value(), (PlaybackProgress{1200ms, 200'000ms}));
    web.post(embedUpdate(1500, 0));
    EXPECT_EQ(player.duration(), 200'000ms) << "a zero duration keeps the known one";

    // The page takes seconds, so 29,250 ms goes out as 29.25. The position moves at once, without
    // waiting for the page's next update.
    awaitTask(player.seek(29'250ms));
    EXPECT_EQ(web.calls.last(), QStringLiteral("script:sqSeek(29.25)"));
    EXPECT_EQ(player.position(), 29'250ms);

    // A second load keeps the host; a stop disposes it and the next load starts a new one.
    awaitTask(player.load(kEmbedLink, QStringLiteral("song-2"), QStringLiteral("Fly Me"), kEmbedTrackId));
    EXPECT_EQ(web.made, 1);
    awaitTask(player.stop());
    EXPECT_EQ(web.calls.last(), QStringLiteral("dispose"));
    EXPECT_FALSE(player.hasTrackLoaded());
    EXPECT_EQ(player.progress().value(), PlaybackProgress{});
    awaitTask(player.load(kEmbedLink, QStringLiteral("song-1"), QStringLiteral("Blue Moon"), kEmbedTrackId));
    EXPECT_EQ(web.made, 2);
}

TEST_F(SpotifyPlayerFixture, LoadsShareOneHostStartAndAStopMeanwhileDropsIt)
{
    const auto loadSong = [this](const char *songId) {
        return player.load(kEmbedLink, QString::fromLatin1(songId), QStringLiteral("Blue Moon"), kEmbedTrackId);
    };
    // Holds the host's start open, so the second load arrives while the first is still waiting.
    // Both go on after the release, and a single "initialize" shows that they shared the start.
    web.initializeGate = Gate{};
    Task<> first = loadSong("song-1");
    Task<> second = loadSong("song-2");
    web.initializeGate->release();
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    EXPECT_EQ(web.calls, (QStringList{"initialize", "serve", "load:" + kPlayerUrl})) << "the older load ends at its next step";
    EXPECT_EQ(player.loadedSongId(), QStringLiteral("song-2"));

    awaitTask(player.stop());
    web.calls.clear();
    // A new gate is needed because the earlier one has already been released and would not hold
    // the third load.
    web.initializeGate = Gate{};
    Task<> third = loadSong("song-3");
    awaitTask(player.stop());
    web.initializeGate->release();
    awaitTask(std::move(third));
    // A late ready message must not start sound: after the stop there is no track to play for, so
    // no script follows the dispose.
    web.post(QStringLiteral(R"({"type":"ready"})"));
    EXPECT_EQ(web.calls, (QStringList{"initialize", "dispose"})) << "nothing is served or played for the stopped load";
    EXPECT_FALSE(player.hasTrackLoaded());
    EXPECT_EQ(player.buildEmbedSurface(), nullptr);
}

TEST_F(SpotifyPlayerFixture, PlaybackIsConfirmedOnlyByAnAdvancingPositionElseNeverStartedIsReportedOnce)
{
    // A position past a second is proof on its own. Below that a later position must be greater
    // than an earlier one: 400 then 700 counts, while 400 twice may be a player that is stuck.
    const struct {
        const char *name;
        std::vector<qint64> positions;
        bool neverStarted;
    } cases[] = {
        {"past a second", {1500}, false},
        {"400 then 700", {400, 700}, false},
        {"400 alone", {400}, true},
        {"standing at 400", {400, 400}, true},
    };
    for (const auto &c : cases) {
        reports.clear();
        loadReady();
        for (const qint64 position : c.positions)
            web.post(embedUpdate(position, 200'000));
        clock.advance(SpotifyPlayerController::kWatchdog);
        // The second full period checks that the failure is not reported again; the reports list
        // must hold one entry, not two.
        clock.advance(SpotifyPlayerController::kWatchdog);
        EXPECT_EQ(reports, c.neverStarted ? std::vector{SpotifyPlaybackFailure::neverStarted} : std::vector<SpotifyPlaybackFailure>{})
            << c.name;
        awaitTask(player.stop());
    }
}

TEST_F(SpotifyPlayerFixture, ABufferingUpdateRestartsTheWatchdog)
{
    loadReady();
    // The buffering update at 6 s starts the wait anew, so nothing is reported at 12 s, and the
    // report is there by 14 s, 8 s after that update. Without the restart it would have come by 8
    // s.
    clock.advance(6s);
    web.post(embedUpdate(0, 0, false, true));
    clock.advance(6s);
    EXPECT_TRUE(reports.empty());
    clock.advance(2s);
    EXPECT_EQ(reports, std::vector{SpotifyPlaybackFailure::neverStarted});
}

TEST_F(SpotifyPlayerFixture, APreviewIsReportedOnceButAUserPauseAtThirtySecondsIsNot)
{
    const struct {
        const char *name;
        qint64 durationMs;
        bool userPause;
        // A stop close to 30 s looks like the end of a preview, unless the user asked for the
        // pause. A track whose whole length is 30 s is a preview in any case, so there the user's
        // pause does not prevent the report.
        bool preview;
    } cases[] = {
        {"stopped at 29.2 s of 200 s", 200'000, false, true},
        {"paused by the user there", 200'000, true, false},
        {"a 30-second clip", 30'000, true, true},
    };
    for (const auto &c : cases) {
        reports.clear();
        loadReady();
        web.post(embedUpdate(28'000, c.durationMs));
        if (c.userPause)
            awaitTask(player.togglePlayPause());
        web.post(embedUpdate(29'200, c.durationMs, true));
        // The page may repeat its paused state; the second identical update must not add another
        // report.
        web.post(embedUpdate(29'200, c.durationMs, true));
        EXPECT_EQ(reports, c.preview ? std::vector{SpotifyPlaybackFailure::previewCeiling} : std::vector<SpotifyPlaybackFailure>{})
            << c.name;
        awaitTask(player.stop());
    }
}

TEST_F(SpotifyPlayerFixture, AnAutoplayRefusalKeepsTheTrackAndAnyOtherErrorStopsIt)
{
    loadReady();
    web.post(QStringLiteral(R"({"type":"error","code":"autoplay"})"));
    // The refused autoplay leaves the track waiting for the user, so neither the load timeout nor
    // the watchdog may act on the silence. The toggle then sends sqResume(), since the page is
    // already loaded.
    clock.advance(SpotifyPlayerController::kLoadTimeout);
    EXPECT_TRUE(player.hasTrackLoaded());
    EXPECT_TRUE(reports.empty()) << "the watchdog waits for the user's play";
    awaitTask(player.togglePlayPause());
    EXPECT_EQ(web.calls.last(), QStringLiteral("script:sqResume()"));

    web.post(QStringLiteral(R"({"type":"error","code":"api-load"})"));
    // The error sets off the stop from inside message handling, so the test has no task to await
    // and runs the event loop before it looks.
    processPendingEvents();
    EXPECT_FALSE(player.hasTrackLoaded());
    EXPECT_TRUE(logged.contains(QStringLiteral("Spotify embed error: api-load")));
}

TEST_F(SpotifyPlayerFixture, NothingFromThePageWithin20SecondsStopsTheLoad)
{
    awaitTask(player.load(kEmbedLink, QStringLiteral("song-1"), QStringLiteral("Blue Moon"), kEmbedTrackId));
    // The track is still there at 19,999 ms, and 1 ms more reaches the 20 s limit. As the page
    // never says it is ready, nothing ends this timer, and the host is disposed with the load.
    clock.advance(19'999ms);
    EXPECT_TRUE(player.hasTrackLoaded());
    clock.advance(1ms);
    processPendingEvents();
    EXPECT_FALSE(player.hasTrackLoaded());
    EXPECT_EQ(web.calls.last(), QStringLiteral("dispose"));
}

TEST_F(SpotifyPlayerFixture, AMalformedMessageIsIgnored)
{
    loadReady();
    // The first two have a wrong type in one field, 1e999 is too large for a double, and the rest
    // are an array, plain text and an unknown type. The first also carries a valid "paused":false,
    // so a message must be dropped whole: using its good half would mark the player as playing.
    for (const char *message : {R"({"type":"update","position":"12","paused":false})", R"({"type":"update","paused":"no"})",
                                R"({"type":"update","position":1e999})", R"(["update"])", "not json", R"({"type":"play"})"})
        web.post(QString::fromUtf8(message));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.progress().value(), PlaybackProgress{});
}

TEST_F(SpotifyPlayerFixture, ANavigationInsideTheEmbedRestoresThePageAndOpensTheSongsLinkOutside)
{
    loadReady();
    web.post(embedUpdate(5000, 200'000));
    // A web view may report these while it sets up or loads its own page. Treating them, or the
    // player page itself, as leaving the embed would reload the page and open a link without any
    // click.
    for (const char *ignored : {"", "about:blank", "data:text/html,x"})
        web.navigate(QString::fromLatin1(ignored));
    web.navigate(kPlayerUrl);
    EXPECT_TRUE(opened.isEmpty());
    web.navigate(QStringLiteral("https://open.spotify.com/artist/0LcJLqbBmaGUft1e9Mm8HV"));
    EXPECT_EQ(web.calls.last(), "load:" + kPlayerUrl);
    // What opens outside is the link the song was loaded with, not the artist page that was
    // clicked.
    EXPECT_EQ(opened, QStringList{kEmbedLink});
}

TEST_F(SpotifyPlayerFixture, ASignInLoadsTheTrackAgainOnPlayOrOnceTheSessionHasSettled)
{
    loadReady();
    awaitTask(player.openLogin());
    EXPECT_TRUE(player.isSigningIn());
    EXPECT_TRUE(player.hasTrackLoaded()) << "the docked embed stays for the sign-in";
    EXPECT_EQ(web.calls.last(), QStringLiteral("load:https://accounts.spotify.com/login?continue=https%3A%2F%2Fopen.spotify.com%2F"));
    // The sign-in has not yet reached the web player, so a play counts as giving it up: signing-in
    // ends and the player page is loaded again.
    awaitTask(player.togglePlayPause());
    processPendingEvents();
    EXPECT_FALSE(player.isSigningIn());
    EXPECT_EQ(web.calls.last(), "load:" + kPlayerUrl) << "play before the web player was reached loads the track again";

    awaitTask(player.openLogin());
    // Reaching the web player marks the sign-in as landed and starts the settle time. During it a
    // play is ignored, so that the session is not cut short by an early reload.
    web.navigate(QStringLiteral("https://open.spotify.com/"));
    awaitTask(player.togglePlayPause());
    EXPECT_TRUE(player.isSigningIn()) << "within the settle a play does nothing";
    // Emptied so that the cookie call found below must come from this landing. As the page load is
    // the last entry, the cookies were handled before the reload.
    web.calls.clear();
    clock.advance(SpotifyPlayerController::kLandingSettle);
    processPendingEvents();
    EXPECT_TRUE(web.calls.contains(QStringLiteral("cookies:sp_dc,sp_key:31536000")));
    EXPECT_EQ(web.calls.last(), "load:" + kPlayerUrl);
    EXPECT_FALSE(player.isSigningIn());
    // The reload's own return to the page is no navigation away.
    web.navigate(QStringLiteral("https://open.spotify.com/"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST(SpotifyPlayerController, WhereTheHostCannotStartALoadIsLoggedAndThePlayerStaysEmpty)
{
    VirtualClock clock;
    QStringList logged;
    ScopedLogSink sink{[&logged](LogChannel, const QString &line) { logged << line; }};
    // Built without the fixture, because the factory must supply the host that cannot start in
    // place of the fake one.
    SpotifyPlayerController player(clock, [] { return std::make_unique<UnsupportedWebviewHost>(); });
    int changes = 0;
    Subscription counting = player.changes().subscribe([&changes](std::monostate) { ++changes; });
    awaitTask(player.load(kEmbedLink, QStringLiteral("song-1"), QStringLiteral("Blue Moon"), kEmbedTrackId));
    EXPECT_FALSE(player.hasTrackLoaded());
    EXPECT_EQ(player.buildEmbedSurface(), nullptr);
    EXPECT_EQ(changes, 2) << "loaded, then emptied";
    EXPECT_TRUE(
        logged.contains(QStringLiteral("Failed to load Spotify track \"%1\": no embedded web view on this platform").arg(kEmbedTrackId)))
        << logged.join(QLatin1Char('\n')).toStdString();
    // After the failed load there is neither a track nor a working host; both controls must return
    // without starting another load.
    awaitTask(player.togglePlayPause());
    awaitTask(player.openLogin());
    EXPECT_FALSE(player.hasTrackLoaded());
}
