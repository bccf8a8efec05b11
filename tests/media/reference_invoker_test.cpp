/*
 * Checks which source a play action picks for a song, and what the user is told or shown when it
 * cannot play. The invoker looks up an attached file in the repository, chooses between the file,
 * the audio link, Spotify and YouTube, and then either drives a player or hands an address to the
 * view to open. The view is three callbacks that record into lists: whether it is still shown, a
 * message, and an address with the text to use if opening fails. The local controller is the real
 * one on a fake back end, while Spotify and YouTube are fakes that log their calls.
 */
#include "media/reference_invoker.h"

#include "fakes/fake_audio_backend.h"
#include "fakes/fake_reference_player.h"
#include "fakes/fake_song_attachment_repositories.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include "media/local_audio_player_controller.h"

#include <gtest/gtest.h>

namespace {

const QString kTrackId = QStringLiteral("4uLU6hMCjMI75M1A2tKUQC");

// Keeps the id at "song-1", the key under which attachFile() stores its row and the id the fake
// players are loaded with; a different id here would break those matches.
SongSummary songWith(std::optional<QString> spotify, std::optional<QString> audio, std::optional<QString> youtube)
{
    SongSummary::Fields fields;
    fields.id = QStringLiteral("song-1");
    fields.title = QStringLiteral("Blue Moon");
    fields.spotifyUrl = std::move(spotify);
    fields.audioUrl = std::move(audio);
    fields.youtubeUrl = std::move(youtube);
    return SongSummary(std::move(fields));
}

struct ReferenceInvokerFixture : ::testing::Test {
    VirtualClock clock;
    FakeAudioBackend backend;
    LocalAudioPlayerController local{backend, clock};
    FakeReferencePlayer spotify;
    FakeReferencePlayer youtube;
    FakeLocalAudioRepository repository;
    ReferenceInvoker invoker{ReferencePlayerSet{local, &spotify, youtube}, repository};

    // Read by the view's first callback each time it is called, so a test can close the view in
    // the middle of an action by setting it to false.
    bool viewShown = true;
    QStringList messages;
    QStringList opened; // "<address> | <failure message>"
    ReferenceView view{[this] { return viewShown; }, [this](const QString &message) { messages << message; },
                       [this](const QUrl &address, const QString &failure) { opened << address.toString() + " | " + failure; }};

    void attachFile() { repository.rows.insert(QStringLiteral("song-1"), LocalAudioRef(QStringLiteral("/music/take3.wav"), QStringLiteral("take3.wav"))); }
    // Gives an empty list until a first play has created the back-end player, so a test may call
    // it at any point.
    QStringList backendCalls() const { return backend.player != nullptr ? backend.player->calls : QStringList(); }
};

TEST_F(ReferenceInvokerFixture, AFileComesFirstShiftSpaceOpensSpotifyAndSpaceAgainPauses)
{
    attachFile();
    const SongSummary song = songWith(QStringLiteral("https://open.spotify.com/track/") + kTrackId + QStringLiteral("?si=abc"),
                                      QStringLiteral("https://cdn.example.org/take3.mp3"), std::nullopt);
    // The song has an attached file, an audio link and a Spotify link, and the file wins. The
    // other two players are told to stop before the checks, so two sources do not sound together.
    awaitTask(invoker.toggleReference(view, song));
    EXPECT_EQ(local.loadedSongId(), QStringLiteral("song-1"));
    EXPECT_EQ(backendCalls(), (QStringList{"release:stop", "play:/music/take3.wav"}));
    EXPECT_EQ(youtube.calls, (QStringList{"stop"}));
    EXPECT_EQ(spotify.calls, (QStringList{"stop"}));

    // The local player holds the song, so the secondary action goes to the next source, Spotify.
    // The address is rebuilt from the track id as a spotify: URI, which drops the "?si=abc" query.
    awaitTask(invoker.toggleSecondaryReference(view, song));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("spotify:track:") + kTrackId + " | Couldn't open Spotify"}));

    // The toggle below pauses because the back end has reported playing; without this event the
    // controller would not know that sound had begun.
    backend.player->events().playingChanged.publish(true);
    awaitTask(invoker.toggleReference(view, song));
    EXPECT_EQ(backendCalls().last(), "pause");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ReferenceInvokerFixture, AVideoOnlySongOpensTheVideoAndHasNoSecondarySource)
{
    const SongSummary song = songWith(std::nullopt, std::nullopt, QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
    awaitTask(invoker.toggleReference(view, song));
    // With a single source there is nothing to move on to, so this call adds no second entry to
    // the opened list and no address is opened twice.
    awaitTask(invoker.toggleSecondaryReference(view, song));
    EXPECT_EQ(opened, (QStringList{"https://youtu.be/dQw4w9WgXcQ | Couldn't open YouTube"}));
    EXPECT_EQ(backend.created, 0);
}

TEST_F(ReferenceInvokerFixture, ASongWithoutAFileStreamsItsAudioLink)
{
    const SongSummary song = songWith(std::nullopt, QStringLiteral("https://cdn.example.org/take3.mp3"), std::nullopt);
    awaitTask(invoker.toggleReference(view, song));
    // The link itself reaches the back end as the source, and the track is held under the song's
    // id, which is how later toggles recognise it.
    EXPECT_EQ(backendCalls().last(), "play:https://cdn.example.org/take3.mp3");
    EXPECT_EQ(local.loadedSongId(), QStringLiteral("song-1"));
}

TEST_F(ReferenceInvokerFixture, FailuresAndMissingReferencesAreToldInTheView)
{
    struct Case {
        const char *name;
        std::optional<QString> audioUrl;
        bool file;
        bool failPlays;
        QString message;
    };
    // A failed file is named by its display name and a failed link by its host. The file: link has
    // no host, so its message shows the whole address. That case leaves failPlays off: the
    // controller refuses the link by itself.
    const Case cases[] = {
        {"no references", std::nullopt, false, false, QStringLiteral("No reference track set for this song")},
        {"a file that does not play", std::nullopt, true, true, QStringLiteral("Couldn't play take3.wav - reattach it in Song Edit")},
        {"a link that does not start", QStringLiteral("https://cdn.example.org/take3.mp3"), false, true,
         QStringLiteral("Couldn't stream audio from cdn.example.org - check the URL in Song Edit")},
        {"a local file named by a link", QStringLiteral("file:///home/me/take3.mp3"), false, false,
         QStringLiteral("Couldn't stream audio from file:///home/me/take3.mp3 - check the URL in Song Edit")},
    };
    for (const Case &c : cases) {
        messages.clear();
        repository.rows.clear();
        if (c.file)
            attachFile();
        backend.failPlays = c.failPlays;
        // The player made in an earlier case is reused, so its own flag has to follow the case as
        // well; setting the back end's flag alone would leave an existing player as it was.
        if (backend.player != nullptr)
            backend.player->failPlay = c.failPlays;
        awaitTask(invoker.toggleReference(view, songWith(std::nullopt, c.audioUrl, std::nullopt)));
        EXPECT_EQ(messages, QStringList{c.message}) << c.name;
        EXPECT_FALSE(local.hasTrackLoaded()) << c.name;
    }
    EXPECT_TRUE(backendCalls().filter(QStringLiteral("play:file")).isEmpty()) << "a file: link never reaches the back end";
}

TEST_F(ReferenceInvokerFixture, ThePlayerThatHoldsTheSongIsToggledFirst)
{
    const SongSummary song = songWith(QStringLiteral("https://open.spotify.com/track/") + kTrackId, std::nullopt,
                                      QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
    // Nothing but YouTube holds the song at this point, so it is toggled in place although Spotify
    // comes earlier in the usual order. The exact call list also shows that it was not stopped
    // first.
    youtube.load(QStringLiteral("song-1"), QStringLiteral("Blue Moon"));
    awaitTask(invoker.toggleReference(view, song));
    EXPECT_EQ(youtube.calls, (QStringList{"toggle"}));
    spotify.load(QStringLiteral("song-1"), QStringLiteral("Blue Moon"));
    awaitTask(invoker.toggleReference(view, song));
    // Spotify's two toggles come from different routes: the general toggle, which now prefers
    // Spotify over YouTube since both hold the song, and this direct Spotify action. Neither opens
    // an address outside.
    awaitTask(invoker.playSpotifyTrack(view, song));
    EXPECT_EQ(spotify.calls, (QStringList{"toggle", "toggle"}));
    EXPECT_TRUE(opened.isEmpty());
}

// The local player still holds the song after its file was detached: the next source is the
// first available, Spotify.
TEST_F(ReferenceInvokerFixture, ASecondaryActionFromATargetNoLongerAvailableTakesTheFirst)
{
    attachFile();
    const SongSummary song = songWith(QStringLiteral("https://open.spotify.com/track/") + kTrackId, std::nullopt,
                                      QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
    awaitTask(invoker.toggleLocalAudio(view, song));
    // Removes the file while the local player keeps song-1 loaded, so the current target is
    // missing from the sources now on offer, Spotify and YouTube. With no position to step on
    // from, the choice starts at the front of the list.
    repository.rows.clear();
    awaitTask(invoker.toggleSecondaryReference(view, song));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().startsWith(QStringLiteral("spotify:track:"))) << opened.first().toStdString();
}

TEST_F(ReferenceInvokerFixture, LinksOpenOnlyAsWebPagesOrASpotifyTrack)
{
    struct Case {
        ReferenceLink link;
        const char *text;
        const char *opens; // nullptr: the failure message
    };
    // Surrounding spaces are trimmed. A spotify: URI needs a well-formed track id, so
    // "spotify:track:short" fails, while the same short id in an https page address opens as a web
    // page. Spotify pages must be https on the exact host, so a host that merely ends in
    // "spotify.com" is refused; YouTube also accepts http.
    const Case cases[] = {
        {ReferenceLink::spotify, "  spotify:track:4uLU6hMCjMI75M1A2tKUQC  ", "spotify:track:4uLU6hMCjMI75M1A2tKUQC"},
        {ReferenceLink::spotify, " https://open.spotify.com/album/1DFixLWuPkv3KT3TnV35m3 ", "https://open.spotify.com/album/1DFixLWuPkv3KT3TnV35m3"},
        {ReferenceLink::spotify, "https://open.spotify.com/track/short", "https://open.spotify.com/track/short"},
        {ReferenceLink::spotify, "spotify:track:short", nullptr},
        {ReferenceLink::spotify, "http://open.spotify.com/album/1DFixLWuPkv3KT3TnV35m3", nullptr},
        {ReferenceLink::spotify, "https://evilspotify.com/track/4uLU6hMCjMI75M1A2tKUQC", nullptr},
        {ReferenceLink::spotify, "not a link", nullptr},
        {ReferenceLink::youtube, "http://www.youtube.com/watch?v=dQw4w9WgXcQ", "http://www.youtube.com/watch?v=dQw4w9WgXcQ"},
        {ReferenceLink::youtube, "file:///etc/passwd", nullptr},
        {ReferenceLink::youtube, "vnd.youtube:dQw4w9WgXcQ", nullptr},
    };
    for (const Case &c : cases) {
        opened.clear();
        messages.clear();
        awaitTask(invoker.openReferenceLink(view, c.link, QString::fromLatin1(c.text)));
        // One text serves both outcomes: it travels with an opened address for the view to show if
        // opening fails, and it is the message itself when the link is refused.
        const QString failure = QStringLiteral("Couldn't open ") + referenceLinkLabel(c.link);
        if (c.opens != nullptr) {
            EXPECT_EQ(opened, QStringList{QString::fromLatin1(c.opens) + " | " + failure}) << c.text;
            EXPECT_TRUE(messages.isEmpty()) << c.text;
        } else {
            EXPECT_TRUE(opened.isEmpty()) << c.text;
            EXPECT_EQ(messages, QStringList{failure}) << c.text;
        }
    }
}

TEST_F(ReferenceInvokerFixture, AViewThatClosesDuringTheLookupEndsTheActionSilently)
{
    attachFile();
    // The gate holds the repository read open, so the action is suspended in its lookup when the
    // view closes. The order matters: closing the view after the release could let the action
    // finish while the view still counts as shown.
    const Gate held;
    repository.heldReads = held;
    auto pending = invoker.toggleReference(view, songWith(std::nullopt, std::nullopt, std::nullopt));
    viewShown = false;
    repository.heldReads.reset();
    held.release();
    awaitTask(std::move(pending));
    // The lookup does find an attached file, so without a check of the view after the wait it
    // would have been played.
    EXPECT_EQ(backend.created, 0);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
