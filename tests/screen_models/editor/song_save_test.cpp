/*
 * Saves the song editor's form into an SQLite library and reads the result back from the
 * repositories. A save has two steps in a fixed order: beginSongSave checks and prepares the state
 * in place, then writeSongSave stores the song with its staged files and tells whether the page
 * closes and with what message. New songs are created in the repository and their id is reported
 * through a callback, while changes to an existing song pass through the local edit, whose calls
 * are recorded. The saving flag in the shared state keeps a second save from starting before the
 * first has ended.
 */
#include "screen_models/editor/song_save.h"

#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/sqlite/library_fixture.h"
#include "data/sqlite_repositories.h"
#include "fakes/recording_song_local_edit.h"
#include "support/event_loop.h"

#include <QTemporaryDir>

namespace {

const QString kSaveBand = QStringLiteral("band-1");
const QString kSavedSpotify = QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC");

Task<QString> failingDirectory()
{
    throw StateError(QStringLiteral("disk full"));
    // Never reached, but it makes the function a coroutine. The error then travels through the
    // task to whoever awaits it instead of being thrown by the call itself.
    co_return QString();
}

// Members use others declared above them: the repositories need the identity, and the local edit
// and both stores need the repositories. Their order is the order of construction and must be
// kept.
struct SongSave : LibraryFixture {
    QTemporaryDir dataDir;
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    RecordingSongLocalEdit localEdit{repositories.songs()};
    // The path is copied into the lambda, but a coroutine reads captures from the lambda object
    // and not from a copy of its own, so that object has to live until the task ends.
    DirectoryProvider directory = [path = dataDir.path()]() -> Task<QString> { co_return path; };
    PdfChartStore pdfCharts{repositories.pdfCharts(), directory};
    SongArtStore songArt{repositories.songArt(), directory};
    QStringList created;

    SongSaveServices services() { return {repositories.songs(), localEdit, pdfCharts, songArt, identity}; }

    // Begins and runs a save to its end, as the page does.
    SongSaveOutcome save(const std::shared_ptr<SongEditState> &state, SongSaveServices with)
    {
        const SongSaveBegin begin = beginSongSave(*state);
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that has to return an outcome.
        EXPECT_EQ(begin.start, SongSaveStart::Started);
        return awaitTask(writeSongSave(with, state, kSaveBand, [this](const QString &id) { created << id; }));
    }
    SongSaveOutcome save(const std::shared_ptr<SongEditState> &state) { return save(state, services()); }

    std::vector<Song> bandSongs()
    {
        auto watched = repositories.songs().watchAll(kSaveBand);
        // The first value of the watch is the band's current list, so one read is enough and the
        // watch ends with it.
        return awaitTask(firstValue(std::move(watched)));
    }

    // Writes straight to the repository, past the save and the local edit. Neither created nor the
    // recorded calls contain such a song, so tests can count on those for the save alone.
    Song stored(const QString &chart, std::optional<QString> key, std::optional<qint64> tempo)
    {
        NewSong song{.bandId = kSaveBand,
                     .updatedBy = kLocalUser,
                     .details = {.title = QStringLiteral("Stored"), .artist = QStringLiteral("Artist")}};
        song.details.chordproBody = chart;
        song.details.songKey = std::move(key);
        song.details.tempo = tempo;
        return awaitTask(repositories.songs().create(std::move(song)));
    }
};

TEST_F(SongSave, ANewSongIsCreatedWithItsTagsAndImportedKeyAndClosesThePage)
{
    identity.setUid(QStringLiteral("uid-7"));
    auto state = std::make_shared<SongEditState>(std::nullopt);
    state->form.title = QStringLiteral("  New one ");
    state->form.artist = QStringLiteral(" Band ");
    state->setTagsText(QStringLiteral(", ,a, ,b"));
    state->form.chordproBody = QStringLiteral("[G]Hello");
    // The chart has no key or tempo directive, so the form's fields are the only source. A new
    // song stores them as they are.
    state->form.songKey = QStringLiteral("G");
    state->form.tempo = 88;
    // A link of nothing but blanks is stored as no link, not as an empty text.
    state->form.audioUrl = QStringLiteral("   ");
    const SongSaveOutcome outcome = save(state);
    EXPECT_TRUE(outcome.close);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_FALSE(state->saving);

    const std::vector<Song> songs = bandSongs();
    ASSERT_EQ(songs.size(), 1u);
    const Song &song = songs.front();
    EXPECT_EQ(song.title(), QStringLiteral("New one"));
    EXPECT_EQ(song.artist(), QStringLiteral("Band"));
    EXPECT_EQ(song.tags(), (QStringList{"a", "b"}));
    EXPECT_EQ(song.songKey(), QStringLiteral("G"));
    EXPECT_EQ(song.tempo(), 88);
    EXPECT_EQ(song.audioUrl(), std::nullopt);
    EXPECT_EQ(song.updatedBy(), QStringLiteral("uid-7"));
    EXPECT_EQ(created, QStringList{song.id()});
    // Creating a song doesn't go through the local edit, which sees only changes to songs that
    // exist already.
    EXPECT_TRUE(localEdit.calls.empty());
}

TEST_F(SongSave, EveryDetailOfTheFormReachesANewOrAnExistingSong)
{
    // An existing song takes its key and tempo from the chart only.
    const struct {
        bool existing;
        const char *chart;
    } rows[] = {{false, "[A]x"}, {true, "{key: A}\n{tempo: 90}\n[A]x"}};
    const QString youtube = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
    const QString audio = QStringLiteral("https://example.org/take.mp3");
    for (const auto &row : rows) {
        auto state = std::make_shared<SongEditState>(
            row.existing ? std::optional<Song>(stored(QStringLiteral("[G]old"), std::nullopt, std::nullopt)) : std::nullopt);
        state->form.title = QStringLiteral("Title");
        state->form.artist = QStringLiteral("Artist");
        state->setTagsText(QStringLiteral("a, b"));
        state->form.chordproBody = QString::fromUtf8(row.chart);
        // Set for both rows, but only the new song is saved from these two fields. The existing
        // song reaches the same A and 90 through the directives in its chart, so the checks below
        // can be shared.
        state->form.songKey = QStringLiteral("A");
        state->form.tempo = 90;
        state->form.spotifyUrl = kSavedSpotify;
        state->form.youtubeUrl = youtube;
        state->form.audioUrl = audio;
        ASSERT_TRUE(save(state).close) << row.chart;

        // The save fills savedSong for a new song as well, so both rows find their id in the same
        // place.
        const Song song = *awaitTask(repositories.songs().getById(state->savedSong->id()));
        EXPECT_EQ(song.title(), QStringLiteral("Title")) << row.chart;
        EXPECT_EQ(song.artist(), QStringLiteral("Artist")) << row.chart;
        EXPECT_EQ(song.tags(), (QStringList{"a", "b"})) << row.chart;
        EXPECT_EQ(song.chordproBody(), QString::fromUtf8(row.chart));
        EXPECT_EQ(song.songKey(), QStringLiteral("A")) << row.chart;
        EXPECT_EQ(song.tempo(), 90) << row.chart;
        EXPECT_EQ(song.spotifyUrl(), kSavedSpotify) << row.chart;
        EXPECT_EQ(song.youtubeUrl(), youtube) << row.chart;
        EXPECT_EQ(song.audioUrl(), audio) << row.chart;
    }
}

TEST_F(SongSave, ABlankTitleOrARunningSaveWritesNothing)
{
    auto state = std::make_shared<SongEditState>(std::nullopt);
    state->form.title = QStringLiteral("   ");
    state->form.chordproBody = QStringLiteral("{x_spotify: ") + kSavedSpotify + QStringLiteral("}\n[G]x");
    // The title is checked before the links are taken out of the chart. In the other order a
    // refused save would already have changed the text.
    EXPECT_EQ(beginSongSave(*state).start, SongSaveStart::TitleRequired);
    EXPECT_EQ(state->titleError, QStringLiteral("Title is required"));
    // The link directive stays in the chart: nothing was harvested.
    EXPECT_TRUE(state->form.chordproBody.startsWith(QStringLiteral("{x_spotify")));
    EXPECT_FALSE(state->saving);

    state->form.title = QStringLiteral("Twice");
    EXPECT_EQ(beginSongSave(*state).start, SongSaveStart::Started);
    // A second Ctrl+Enter while the first runs.
    EXPECT_EQ(beginSongSave(*state).start, SongSaveStart::Ignored);
    // No write follows in this test, so the flag set by beginSongSave has to be cleared by hand. A
    // link still being resolved then blocks the save on its own.
    state->saving = false;
    state->resolvingLink = true;
    EXPECT_EQ(beginSongSave(*state).start, SongSaveStart::Ignored);
    EXPECT_TRUE(bandSongs().empty());
}

TEST_F(SongSave, AnInputLimitKeepsThePageOpenWithItsMessage)
{
    auto state = std::make_shared<SongEditState>(std::nullopt);
    // One character over the limit of 120. beginSongSave still lets it start, since the limit only
    // shows up in the write, which must release the saving flag even though it fails.
    state->form.title = QString(121, u'x');
    const SongSaveOutcome outcome = save(state);
    EXPECT_FALSE(outcome.close);
    EXPECT_EQ(outcome.message, QStringLiteral("Title is too long. Limit is 120 characters."));
    EXPECT_FALSE(state->saving);
    EXPECT_TRUE(bandSongs().empty());
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(SongSave, TheHarvestMessageNamesConflictingAndInvalidLinks)
{
    auto state = std::make_shared<SongEditState>(std::nullopt);
    state->form.title = QStringLiteral("Links");
    state->form.spotifyUrl = QStringLiteral("https://open.spotify.com/track/mine");
    state->form.chordproBody = QStringLiteral("{x_spotify: ") + kSavedSpotify + QStringLiteral("}\n[G]x");
    // The link in the form wins over a different one in the chart, and the directive is removed
    // all the same.
    EXPECT_EQ(beginSongSave(*state).harvestMessage,
              QStringLiteral("Removed {x_spotify} - this song already has a Spotify link."));

    auto invalid = std::make_shared<SongEditState>(std::nullopt);
    invalid->form.title = QStringLiteral("Links");
    invalid->form.chordproBody = QStringLiteral("{x_youtube: nope}\n{x_audio: ftp://x}\n[G]x");
    // Two unusable links share one message that names both directives. Their lines leave the chart
    // together with the line breaks, so only "[G]x" remains.
    EXPECT_EQ(beginSongSave(*invalid).harvestMessage, QStringLiteral("Removed {x_youtube}, {x_audio} - that isn't a link."));
    EXPECT_EQ(invalid->form.chordproBody, QStringLiteral("[G]x"));
}

TEST_F(SongSave, AFailedArtworkWriteKeepsThePageAndASecondSaveUpdatesTheCreatedSong)
{
    SongArtStore failingArt{repositories.songArt(), failingDirectory};
    // Only the artwork store fails. The song and its PDF chart are written as usual, which makes
    // this a save that succeeds in part.
    SongSaveServices withFailingArt{repositories.songs(), localEdit, pdfCharts, failingArt, identity};
    auto state = std::make_shared<SongEditState>(std::nullopt);
    state->form.title = QStringLiteral("Art");
    state->stagedPdf = StagedFile{"%PDF-1.4", QStringLiteral("chart.pdf")};
    state->stagedArtwork = StagedFile{"jpeg", QStringLiteral("cover.jpg")};
    SongSaveOutcome outcome = save(state, withFailingArt);
    EXPECT_EQ(outcome.message, QStringLiteral("Saved, but the artwork couldn't be attached - try again."));
    EXPECT_FALSE(outcome.close);
    // The created song is remembered in the state although the page stays open. Without it the
    // next save would create the song a second time.
    ASSERT_TRUE(state->savedSong);
    EXPECT_TRUE(awaitTask(repositories.songs().getById(state->savedSong->id()))->chartIsPdf());

    state->form.artist = QStringLiteral("Second");
    // The artwork is still staged from the failed attempt, so this save, with a working store,
    // attaches it without picking the file again. The song itself is now an update: one recorded
    // edit, and still a single created id.
    outcome = save(state);
    EXPECT_TRUE(outcome.close);
    const std::vector<Song> songs = bandSongs();
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs.front().artist(), QStringLiteral("Second"));
    EXPECT_EQ(created.size(), 1);
    ASSERT_EQ(localEdit.calls.size(), 1u);
    EXPECT_EQ(localEdit.calls.front().first.id(), songs.front().id());
    EXPECT_TRUE(awaitTask(repositories.songArt().getForSong(songs.front().id())).has_value());
}

TEST_F(SongSave, AnExistingSongKeepsItsStoredKeyAndTempoWhereTheChartGivesNone)
{
    // The values expected after the save. Each row starts from a stored E and 100.
    struct Row {
        const char *chart;
        std::optional<QString> key;
        std::optional<qint64> tempo;
    };
    // In the second row the pills would show no key, yet saving doesn't erase the stored one:
    // {key:} keeps E, and "fast", being no number, keeps 100. Only a usable directive, as in the
    // third row, replaces a stored value.
    const Row rows[] = {
        {"[G]x", QStringLiteral("E"), 100},                       // the key directive removed
        {"{key:}\n{tempo: fast}\n[G]x", QStringLiteral("E"), 100}, // empty key, a word for a tempo
        {"{key: D}\n{tempo: 72}\n[G]x", QStringLiteral("D"), 72},
    };
    for (const Row &row : rows) {
        // Each row stores a song of its own, so what one row saves can't carry over into the next.
        const Song song = stored(QStringLiteral("{key: E}\n{tempo: 100}\n[G]x"), QStringLiteral("E"), 100);
        auto state = std::make_shared<SongEditState>(song);
        state->form.chordproBody = QString::fromUtf8(row.chart);
        EXPECT_TRUE(save(state).close) << row.chart;
        const std::optional<Song> saved = awaitTask(repositories.songs().getById(song.id()));
        EXPECT_EQ(saved->songKey(), row.key) << row.chart;
        EXPECT_EQ(saved->tempo(), row.tempo) << row.chart;
        // The recorded calls pile up over the rows, so the last one belongs to this row.
        EXPECT_EQ(localEdit.calls.back().first.id(), song.id());
    }
    EXPECT_TRUE(created.isEmpty());
}

TEST_F(SongSave, ASaveWhosePageClosedEndsQuietly)
{
    auto state = std::make_shared<SongEditState>(std::nullopt);
    state->form.title = QStringLiteral("Gone");
    ASSERT_EQ(beginSongSave(*state).start, SongSaveStart::Started);
    // The task is made before the state goes and awaited only afterwards, which is the order when
    // a page closes during a save.
    Task<SongSaveOutcome> writing = writeSongSave(services(), state, kSaveBand, [this](const QString &id) { created << id; });
    // This drops the test's only pointer. The write has to cope with the state being gone: no
    // message, no request to close and no reported id. Whether the song was stored is left open
    // here.
    state.reset();
    const SongSaveOutcome outcome = awaitTask(std::move(writing));
    EXPECT_FALSE(outcome.close);
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_TRUE(created.isEmpty());
}

} // namespace
