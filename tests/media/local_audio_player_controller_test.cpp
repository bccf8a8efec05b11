/*
 * Drives the local audio controller through a fake back end and a hand-moved clock, so that
 * loading, timeouts, errors and track ends run without sound or real waiting. A test starts a
 * source with play or playUrl, publishes back-end events such as a duration, a position or
 * completion, and then reads the controller's state and the calls the fake recorded. The fixture
 * shares one controller, one change counter and one log list within a test, and GoogleTest builds
 * a new fixture for the next. The back-end player exists only after a first play, so events can be
 * published only from then on.
 */
#include "media/local_audio_player_controller.h"

#include "common/log.h"
#include "fakes/fake_audio_backend.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString kStreamUrl = QStringLiteral("https://cdn.example.org/take3.mp3");

struct LocalAudioPlayerFixture : ::testing::Test {
    VirtualClock clock;
    FakeAudioBackend backend;
    // Declared after the back end and clock it is given, and before the subscription and log sink.
    // Members are destroyed in reverse order, so the subscription ends first and the controller
    // goes while both its dependencies still live.
    LocalAudioPlayerController player{backend, clock};
    int changes = 0;
    Subscription counting = player.changes().subscribe([this](std::monostate) { ++changes; });
    QStringList logged;
    ScopedLogSink sink{[this](LogChannel, const QString &line) { logged << line; }};

    // Dereferences the fake's player, which is created during the first play; call this and
    // events() only after a play or playUrl.
    FakeAudioBackendPlayer &backendPlayer() { return *backend.player; }
    AudioPlayerEvents &events() { return backend.player->events(); }
};

TEST_F(LocalAudioPlayerFixture, AFileBuffersUntilItsFirstPositionAndFollowsTheBackEndsState)
{
    awaitTask(player.play(QStringLiteral("/music/take3.wav"), QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
    EXPECT_EQ(player.loadedSongId(), QStringLiteral("song-1"));
    EXPECT_EQ(player.title(), QStringLiteral("Blue Moon"));
    EXPECT_TRUE(player.isBuffering());
    EXPECT_EQ(backendPlayer().calls, (QStringList{"release:stop", "play:/music/take3.wav"}));
    EXPECT_EQ(backendPlayer().lastSource.kind, AudioSource::Kind::deviceFile);

    events().playingChanged.publish(true);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(player.isBuffering()) << "playing is not the first position";
    events().durationChanged.publish(180'000ms);
    events().positionChanged.publish(250ms);
    EXPECT_FALSE(player.isBuffering());
    EXPECT_EQ(player.progress().value(), (PlaybackProgress{250ms, 180'000ms}));

    awaitTask(player.togglePlayPause());
    awaitTask(player.seek(90'000ms));
    // The first two entries are the release mode and the play checked above, so mid(2) leaves what
    // the toggle and the seek added. The toggle sends a pause because the back end last reported
    // playing.
    EXPECT_EQ(backendPlayer().calls.mid(2), (QStringList{"pause", "seek:90000"}));
    EXPECT_EQ(player.position(), 250ms) << "the next position report moves the progress, not the seek";
    events().playingChanged.publish(false);
    awaitTask(player.togglePlayPause());
    EXPECT_EQ(backendPlayer().calls.last(), "resume");
}

TEST_F(LocalAudioPlayerFixture, ALinkThatStaysSilentFor15SecondsIsUnloadedAndStopped)
{
    awaitTask(player.playUrl(kStreamUrl, QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
    EXPECT_EQ(backendPlayer().lastSource.kind, AudioSource::Kind::url);
    // One millisecond short of the limit: 14,999 ms keeps the track, and the 1 ms step below
    // reaches 15,000 ms and unloads it.
    clock.advance(14'999ms);
    EXPECT_TRUE(player.hasTrackLoaded());

    // Taken after the load's own notifications, so the difference counts the timeout alone:
    // clearing the track and the buffering flag must reach listeners as one change.
    const int before = changes;
    clock.advance(1ms);
    EXPECT_FALSE(player.hasTrackLoaded());
    EXPECT_FALSE(player.isBuffering());
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(backendPlayer().calls.last(), "stop") << "a slow stream must not start later with nothing to stop it";
}

TEST_F(LocalAudioPlayerFixture, ALinkThatReportedADurationOrAPositionIsKept)
{
    struct Case {
        const char *name;
        std::function<void(AudioPlayerEvents &)> report;
    };
    const Case cases[] = {
        {"a duration at 10 s", [](AudioPlayerEvents &e) { e.durationChanged.publish(200'000ms); }},
        {"a position at 10 s", [](AudioPlayerEvents &e) { e.positionChanged.publish(40ms); }},
    };
    for (const Case &c : cases) {
        awaitTask(player.playUrl(kStreamUrl, QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
        clock.advance(10s);
        c.report(events());
        // This is 40 s after the request, well past the 15 s limit, so a load timer that the
        // report had not ended would have unloaded the track by now.
        clock.advance(30s);
        EXPECT_TRUE(player.hasTrackLoaded()) << c.name;
        // An error line afterwards leaves a started source alone as well.
        events().logLines.publish(QStringLiteral("HTTP 404 while refilling the buffer"));
        EXPECT_TRUE(player.hasTrackLoaded()) << c.name;
        awaitTask(player.stop());
    }
}

TEST_F(LocalAudioPlayerFixture, AZeroDurationAfterAPositiveOneIsIgnored)
{
    awaitTask(player.playUrl(kStreamUrl, QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
    // Before a real length is known, a zero just leaves the duration at 0. After 200,000 ms it
    // would wipe out a good value, so the later zero must change neither the length nor the 5,000
    // ms position.
    events().durationChanged.publish(0ms);
    EXPECT_EQ(player.duration(), 0ms);
    events().durationChanged.publish(200'000ms);
    events().positionChanged.publish(5'000ms);
    events().durationChanged.publish(0ms);
    EXPECT_EQ(player.progress().value(), (PlaybackProgress{5'000ms, 200'000ms}));
}

TEST_F(LocalAudioPlayerFixture, TheEndLeavesTheTrackLoadedAtZeroAndPlayStartsItAgain)
{
    awaitTask(player.play(QStringLiteral("/music/take3.wav"), QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
    events().durationChanged.publish(60'000ms);
    events().playingChanged.publish(true);
    events().positionChanged.publish(59'900ms);
    // No playingChanged(false) is published: completion by itself must clear the playing state and
    // put the position back to 0, while the 60,000 ms length stays. The track is still loaded, so
    // the toggle sends resume and not a new play.
    events().completed.publish({});
    EXPECT_TRUE(player.hasTrackLoaded());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.progress().value(), (PlaybackProgress{0ms, 60'000ms}));
    awaitTask(player.togglePlayPause());
    EXPECT_EQ(backendPlayer().calls.last(), "resume");
}

TEST_F(LocalAudioPlayerFixture, AnErrorLineUnloadsOnlyASourceThatReportedNothing)
{
    struct Case {
        const char *line;
        bool unloads;
    };
    const Case cases[] = {
        {"Error: could not resolve host", true},   {"GstException raised", true}, {"decoder failed", true},
        {"server answered 500", true},             {"buffering 40%", false},      {"stream start", false},
    };
    for (const Case &c : cases) {
        awaitTask(player.playUrl(kStreamUrl, QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
        events().logLines.publish(QString::fromLatin1(c.line));
        EXPECT_EQ(!player.hasTrackLoaded(), c.unloads) << c.line;
        awaitTask(player.stop());
    }
}

TEST_F(LocalAudioPlayerFixture, StopWhileLoadingEndsTheLoadTimerAndANewRequestKeepsItsOwn)
{
    awaitTask(player.playUrl(kStreamUrl, QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
    awaitTask(player.stop());
    EXPECT_FALSE(player.hasTrackLoaded());
    EXPECT_EQ(backendPlayer().calls.last(), "stop");

    // The first request's timer would have been due at 15 s. The second starts at 10 s, so the 6 s
    // step reaches 16 s and would expose a leftover timer, and the 9 s step reaches 25 s, the
    // second request's own limit.
    clock.advance(10s);
    awaitTask(player.playUrl(kStreamUrl, QStringLiteral("song-2"), QStringLiteral("Fly Me")));
    clock.advance(6s);
    EXPECT_EQ(player.loadedSongId(), QStringLiteral("song-2")) << "the first request's timer was cancelled";
    clock.advance(9s);
    EXPECT_FALSE(player.hasTrackLoaded());
}

TEST_F(LocalAudioPlayerFixture, AFailedPlayRequestLeavesThePlayerEmptyAndIsLogged)
{
    // Set before the play because the fake's player is created during it.
    backend.failPlays = true;
    awaitTask(player.play(QStringLiteral("/music/broken.wav"), QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
    EXPECT_FALSE(player.hasTrackLoaded());
    EXPECT_FALSE(player.isBuffering());
    EXPECT_TRUE(logged.contains(QStringLiteral("Failed to play local audio file \"/music/broken.wav\": unsupported format"))) << logged.join('\n').toStdString();
    // Passing the 15 s limit after the failure must not bring a retry; the one player made for the
    // failed request stays the only one.
    clock.advance(20s);
    EXPECT_EQ(backend.created, 1);
}

TEST_F(LocalAudioPlayerFixture, OnlyWebLinksReachTheBackEnd)
{
    // Something has to be playing first, so that the refused links can be seen to stop it.
    awaitTask(player.play(QStringLiteral("/music/take3.wav"), QStringLiteral("song-1"), QStringLiteral("Blue Moon")));
    for (const char *link : {"file:///home/me/.ssh/id_rsa", "/etc/passwd", "smb://nas/share/take.mp3", "javascript:alert(1)",
                             "https:nohost", ""}) {
        awaitTask(player.playUrl(QString::fromLatin1(link), QStringLiteral("song-2"), QStringLiteral("Fly Me")));
        EXPECT_FALSE(player.hasTrackLoaded()) << link;
    }
    EXPECT_EQ(backendPlayer().calls.filter(QStringLiteral("play:")), (QStringList{"play:/music/take3.wav"}));
    EXPECT_EQ(backendPlayer().calls.last(), "stop") << "what played before does not play on without a transport";

    // The scheme is compared without regard to case, while "https:nohost" above is refused
    // although its scheme is allowed, because it names no host.
    awaitTask(player.playUrl(QStringLiteral("HTTP://cdn.example.org/a.mp3"), QStringLiteral("song-2"), QStringLiteral("Fly Me")));
    EXPECT_TRUE(player.hasTrackLoaded());
}

TEST_F(LocalAudioPlayerFixture, ControlsBeforeTheFirstPlayDoNothing)
{
    awaitTask(player.togglePlayPause());
    awaitTask(player.seek(5s));
    EXPECT_EQ(backend.created, 0);
    awaitTask(player.stop());
    // The three controls together give a single notification, and none of them creates a back-end
    // player.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(player.hasTrackLoaded());
}

} // namespace
