/*
 * Checks the SQLite song repository: what it normalises and stamps on writes, how it orders and
 * shares its watched lists, how it reports bad rows, and what a purge removes or leaves. The
 * fixture hands the repository a callback for the signed-in user, which decides how a purge treats
 * notes. Tests write through the repository, bend rows with raw SQL where its calls cannot produce
 * the state, and compare columns directly. Watched lists need settle() after a write, and the
 * clock moves only when a test advances it.
 */
#include "common/errors.h"
#include "data/repository/input_limits.h"
#include "data/repository/trash_retention.h"
#include "data/sqlite/sqlite_song_repository.h"
#include "library_fixture.h"
#include "records/decode_error.h"
#include "support/task_failure.h"

#include <map>

namespace {

struct SongRepositoryTest : LibraryFixture {
    // Empty means that nobody is signed in. The repository's callback reads this member when it is
    // called, so a test can change it after construction.
    std::optional<QString> signedIn;
    SqliteSongRepository songs{*database, clock, [this] { return signedIn; }};

    // Without a chart argument the body is a null string, so title and artist are all that the
    // song has.
    Song create(const QString &title, const QString &band = "b1", const QString &chart = QString())
    {
        return awaitTask(
            songs.create({.bandId = band, .updatedBy = "u1", .details = {.title = title, .artist = "Artist", .chordproBody = chart}}));
    }

    // The fixed values, time 5, author 'x' and pending_sync 0, let a test see whether a later
    // purge touched the row. An empty syncedAt makes a note that was never synced.
    void insertNote(const QString &id, const QString &songId, const QString &member, std::optional<qint64> syncedAt, bool deleted)
    {
        exec({"notes"},
             "INSERT INTO notes (id, band_id, song_id, member_id, visibility, body, updated_at, updated_by, deleted, "
             "pending_sync, synced_at) VALUES (?, 'b1', ?, ?, 'band', 'n', 5, 'x', ?, 0, ?)",
             {id, songId, member, deleted, syncedAt});
    }

    // deleted, pending_sync, updated_at of a note; nothing when the row is gone.
    std::optional<std::tuple<qint64, qint64, qint64>> noteFlags(const QString &id)
    {
        // The row has to be looked for first: value() gives a null when there is none, and
        // integer() cannot take a number out of that.
        if (integer("SELECT COUNT(*) FROM notes WHERE id = ?", {id}) == 0)
            return std::nullopt;
        return std::tuple(integer("SELECT deleted FROM notes WHERE id = ?", {id}),
                          integer("SELECT pending_sync FROM notes WHERE id = ?", {id}),
                          integer("SELECT updated_at FROM notes WHERE id = ?", {id}));
    }

    static QStringList titles(const std::vector<Song> &list)
    {
        QStringList result;
        for (const Song &song : list)
            result << song.title();
        return result;
    }
};

TEST_F(SongRepositoryTest, CreateTakesKeyAndTempoFromTheChartAndStampsTheRow)
{
    // The chart names key Eb and tempo 96 while the details say C and 120, so the checks below
    // show that the chart wins. Title and artist lose their outer spaces, and the tab and the line
    // break inside them become a space.
    const Song song = awaitTask(songs.create({.bandId = "b1",
                                              .updatedBy = "u1",
                                              .details = {.title = "  Blue\tMoon  ",
                                                          .artist = " The\nBand ",
                                                          .songKey = QString("C"),
                                                          .tempo = 120,
                                                          .tags = {"slow"},
                                                          .chordproBody = "{key: Eb}\n{tempo: 96}\n[Eb]Hello"}}));
    EXPECT_EQ(song.title(), "Blue Moon");
    EXPECT_EQ(song.artist(), "The Band");
    EXPECT_EQ(song.songKey(), QString("Eb"));
    EXPECT_EQ(song.tempo(), 96);
    EXPECT_EQ(song.id().size(), 36);
    EXPECT_EQ(song.updatedAt().toSecsSinceEpoch(), seconds());
    // A new song starts with one time for both the record and its chart.
    EXPECT_EQ(song.chartUpdatedAt(), song.updatedAt());
    EXPECT_FALSE(song.deleted());
    EXPECT_FALSE(song.chartIsPdf());

    const std::optional<Song> stored = awaitTask(songs.getById(song.id()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title(), "Blue Moon");
    EXPECT_EQ(stored->songKey(), QString("Eb"));
    EXPECT_EQ(stored->tempo(), 96);
    EXPECT_EQ(stored->tags(), QStringList{"slow"});
    EXPECT_EQ(stored->updatedBy(), "u1");
    // A new row waits for sync and has neither a sync time nor a sync base yet.
    EXPECT_EQ(integer("SELECT pending_sync FROM songs"), 1);
    EXPECT_TRUE(value("SELECT synced_at FROM songs").isNull());
    EXPECT_TRUE(value("SELECT sync_base_json FROM songs").isNull());

    // A tempo directive that is not a number is passed over and the given 120 stays. The chart has
    // no key directive, so C stays too.
    const Song fast = awaitTask(songs.create(
        {.bandId = "b1",
         .updatedBy = "u1",
         .details = {.title = "Fast", .artist = "A", .songKey = QString("C"), .tempo = 120, .chordproBody = "{tempo: fast}"}}));
    EXPECT_EQ(fast.tempo(), 120);
    EXPECT_EQ(fast.songKey(), QString("C"));
}

TEST_F(SongRepositoryTest, LimitsApplyToTheNormalisedTitleAndWriteNothing)
{
    // 124 characters as typed but 120 after trimming, so it just fits. The limit is checked on the
    // trimmed title.
    const QString padded = "  " + QString(120, u'x') + "  ";
    EXPECT_EQ(create(padded).title(), QString(120, u'x'));
    try {
        create(QString(121, u'x'));
        FAIL();
    } catch (const InputLimitException &error) {
        EXPECT_EQ(error.message(), "Title is too long. Limit is 120 characters.");
    }
    EXPECT_EQ(integer("SELECT COUNT(*) FROM songs"), 1);
}

TEST_F(SongRepositoryTest, UpdateWritesTheRecordAndRefusesAVanishedRow)
{
    const Song song = create("One", "b1", "{key: G}");
    clock.advance(std::chrono::seconds(3));
    // Setting chartUpdatedAt to std::nullopt clears it, and update() stores the empty value
    // without stamping a new chart time, although updatedAt is renewed.
    const Song updated = awaitTask(songs.update(song.copyWith({.title = "Two\n", .songKey = QString("A"), .updatedBy = "u2",
                                                               .chartUpdatedAt = std::nullopt})));
    EXPECT_EQ(updated.title(), "Two");
    EXPECT_EQ(updated.songKey(), QString("G")) << "the chart's key directive wins";
    EXPECT_EQ(updated.updatedAt().toSecsSinceEpoch(), seconds());
    const std::optional<Song> stored = awaitTask(songs.getById(song.id()));
    EXPECT_EQ(stored->title(), "Two");
    EXPECT_EQ(stored->updatedBy(), "u2");
    EXPECT_EQ(stored->chartUpdatedAt(), std::nullopt);

    awaitTask(songs.purge(song.id()));
    EXPECT_THROW(awaitTask(songs.update(updated)), StateError);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM songs"), 0);
    // The row is gone and the title is too long. The limit error comes out, so the input is
    // checked before the row is looked for.
    EXPECT_THROW(awaitTask(songs.update(updated.copyWith({.title = QString(121, u'x')}))), InputLimitException);
}

TEST_F(SongRepositoryTest, TrashRestoreAndPdfFlagStampTheirColumns)
{
    const Song song = awaitTask(songs.create({.bandId = "b1", .updatedBy = "u1", .details = {.title = "T", .artist = "A"}}));
    // An empty chart time shows that each step below sets it itself, even trashing and restoring.
    exec({"songs"}, "UPDATE songs SET pending_sync = 0, chart_updated_at = NULL");
    struct Step {
        const char *name;
        // Kept as a function so that the write starts only in the loop, after the clock has moved
        // and the flag is cleared.
        std::function<Task<>()> write;
        qint64 deleted;
        qint64 chartIsPdf;
    };
    const Step steps[] = {
        {"softDelete", [&] { return songs.softDelete(song.id(), "u2"); }, 1, 0},
        {"restore", [&] { return songs.restore(song.id(), "u3"); }, 0, 0},
        {"setChartIsPdf", [&] { return songs.setChartIsPdf(song.id(), "u4", true); }, 0, 1},
    };
    // The steps write as u2, u3 and u4 in turn; the counter goes up once in each round, inside the
    // author check.
    int author = 2;
    for (const Step &step : steps) {
        clock.advance(std::chrono::seconds(10));
        // Without this the flag raised by one step would hide a following step that fails to raise
        // it.
        exec({"songs"}, "UPDATE songs SET pending_sync = 0");
        awaitTask(step.write());
        EXPECT_EQ(integer("SELECT updated_at FROM songs"), seconds()) << step.name;
        EXPECT_EQ(integer("SELECT chart_updated_at FROM songs"), seconds()) << step.name;
        EXPECT_EQ(text("SELECT updated_by FROM songs"), "u" + QString::number(author++)) << step.name;
        EXPECT_EQ(integer("SELECT pending_sync FROM songs"), 1) << step.name;
        EXPECT_EQ(integer("SELECT deleted FROM songs"), step.deleted) << step.name;
        EXPECT_EQ(integer("SELECT chart_is_pdf FROM songs"), step.chartIsPdf) << step.name;
    }
    // Trashing an unknown id does nothing and does not throw, unlike update().
    awaitTask(songs.softDelete("no-such-song", "u1")); // silent
}

TEST_F(SongRepositoryTest, ListsAndTrashFollowTheirOrders)
{
    // All four watches start before the first write, so their last emissions have to follow each
    // change.
    Emissions<std::vector<Song>> all(songs.watchAll("b1"));
    Emissions<std::vector<SongSummary>> summaries(songs.watchAllSummaries("b1"));
    Emissions<std::vector<Song>> trash(songs.watchDeleted("b1"));
    Emissions<qint64> trashCount(songs.watchDeletedCount("b1"));
    settle();
    EXPECT_EQ(trashCount.last(), 0);

    const Song apple = create("apple");
    const Song zebra = create("Zebra");
    create("Other band", "b2");
    const Song mango = create("mango");
    const Song mango2 = create("mango");
    settle();
    // Capital letters sort before small ones, so "Zebra" comes ahead of "apple". The song of band
    // b2 is not listed.
    EXPECT_EQ(titles(all.last()), (QStringList{"Zebra", "apple", "mango", "mango"}));
    // The same rows in the same order, ties (the two mangos) included.
    QStringList summaryIds;
    QStringList songIds;
    for (const SongSummary &summary : summaries.last())
        summaryIds << summary.id();
    for (const Song &song : all.last())
        songIds << song.id();
    // Titles could not show a swap of the two songs called "mango", so ids are compared.
    EXPECT_EQ(summaryIds, songIds);

    clock.advance(std::chrono::seconds(1));
    awaitTask(songs.softDelete(zebra.id(), "u1"));
    clock.advance(std::chrono::seconds(1));
    // These three go to the trash in one second, one second after Zebra. The trash runs newest
    // first, then by title, then by id, which puts Zebra last and the mango with the smaller id
    // ahead of the other.
    for (const Song &song : {mango2, apple, mango})
        awaitTask(songs.softDelete(song.id(), "u1"));
    settle();
    EXPECT_TRUE(all.last().empty());
    EXPECT_EQ(trashCount.last(), 4);
    const QString firstMango = std::min(mango.id(), mango2.id());
    ASSERT_EQ(trash.last().size(), 4u);
    EXPECT_EQ(titles(trash.last()), (QStringList{"apple", "mango", "mango", "Zebra"}));
    EXPECT_EQ(trash.last()[1].id(), firstMango);

    EXPECT_EQ(awaitTask(songs.latestUpdatedAt("b1")), std::nullopt) << "trashed songs are ignored";
    // The song of b2 was written before the two steps of one second, hence now minus 2.
    EXPECT_EQ(awaitTask(songs.latestUpdatedAt("b2"))->toSecsSinceEpoch(), seconds() - 2);
    EXPECT_TRUE(awaitTask(songs.getById(zebra.id()))->deleted());
    EXPECT_TRUE(awaitTask(songs.getByIds({})).empty());
    // Trashed songs are found by id, and an unknown id is left out, so three ids give two songs.
    EXPECT_EQ(awaitTask(songs.getByIds({zebra.id(), apple.id(), "none"})).size(), 2u);

    // Watching by id still delivers a song that is in the trash; only the purge turns the emission
    // into an empty optional.
    Emissions<std::optional<Song>> one(songs.watchById(zebra.id()));
    settle();
    ASSERT_TRUE(one.last());
    EXPECT_TRUE(one.last()->deleted());
    awaitTask(songs.purge(zebra.id()));
    settle();
    EXPECT_FALSE(one.last());
}

// Watchers of one band's list share its reads; one who comes right after a write still gets a
// list with that write in it, and each band keeps its own list.
TEST_F(SongRepositoryTest, ASecondWatcherOfABandsListGetsItCurrent)
{
    Emissions<std::vector<SongSummary>> first(songs.watchAllSummaries("b1"));
    create("apple");
    settle();
    ASSERT_EQ(first.last().size(), 1u);

    // There is deliberately no settle() between this write and the new watcher, which therefore
    // joins while the shared list may still be the old one.
    create("mango");
    Emissions<std::vector<SongSummary>> second(songs.watchAllSummaries("b1"));
    Emissions<std::vector<SongSummary>> other(songs.watchAllSummaries("b2"));
    settle();
    ASSERT_EQ(second.count(), 1u) << "no list from before the write";
    EXPECT_EQ(second.last().size(), 2u);
    EXPECT_EQ(first.last().size(), 2u);
    EXPECT_TRUE(other.last().empty());
}

// A re-read of a band's list hands on the summaries of the songs that did not change, so that its
// watchers tell them apart from the changed ones by their shared fields.
TEST_F(SongRepositoryTest, ARereadListSharesTheSummariesOfUnchangedSongs)
{
    Emissions<std::vector<SongSummary>> list(songs.watchAllSummaries("b1"));
    const Song apple = create("apple");
    const Song mango = create("mango");
    create("pear");
    settle();
    // A copy, not a reference: last() points into a vector that grows with each emission and may
    // move its elements.
    const std::vector<SongSummary> before = list.last();
    ASSERT_EQ(before.size(), 3u);

    awaitTask(songs.update(mango.withDetails({.title = "banana", .artist = "Artist"})));
    settle();
    const std::vector<SongSummary> after = list.last();
    ASSERT_EQ(after.size(), 3u);
    const auto byId = [](const std::vector<SongSummary> &summaries, const QString &id) {
        // The result is dereferenced without a check, so the id must be in the list.
        return *std::find_if(summaries.begin(), summaries.end(), [&](const SongSummary &song) { return song.id() == id; });
    };
    // apple was not written and must share its data with the earlier summary, while the renamed
    // song must not. Equality alone would not show the sharing.
    EXPECT_TRUE(byId(after, apple.id()).isCopyOf(byId(before, apple.id())));
    EXPECT_FALSE(byId(after, mango.id()).isCopyOf(byId(before, mango.id())));
    EXPECT_EQ(byId(after, mango.id()).title(), "banana");
    EXPECT_EQ(byId(after, apple.id()), byId(before, apple.id()));
}

TEST_F(SongRepositoryTest, AValueOfTheWrongTypeFailsTheReadInsteadOfReadingAsZero)
{
    struct Case {
        const char *column;
        const char *value;
        const char *fault;
    };
    // SQLite can hold a value of another type than its column declares. Text in a time column, a
    // fraction in tempo and a blob as the key all stay as written, so the reader has to notice the
    // type.
    const std::vector<Case> cases{
        {"updated_at", "'yesterday'", "SongRow.updatedAt is not an integer"},
        {"tempo", "92.5", "SongRow.tempo is not an integer"},
        {"song_key", "X'47'", "SongRow.songKey is not text"},
    };
    for (const Case &c : cases) {
        const Song song = create(c.column);
        // Column and literal go into the statement text, because a bound parameter can stand
        // neither for a column name nor for a value of chosen SQL syntax. The id is bound as
        // usual.
        exec({"songs"}, QStringLiteral("UPDATE songs SET %1 = %2 WHERE id = ?").arg(c.column, c.value), {song.id()});
        EXPECT_EQ(failureOf<DecodeError>(songs.getById(song.id())), c.fault);

        std::vector<QString> errors;
        {
            // The inner block drops the watch before the row is deleted below, so that delete
            // cannot bring it another emission. The errors are kept outside because the callback
            // writes to them by reference.
            auto list = songs.watchAllSummaries("b1");
            Subscription subscription = list->subscribe([](const std::vector<SongSummary> &) { ADD_FAILURE() << "a list was read"; },
                                                        [&](std::exception_ptr error) { errors.push_back(describeException(error)); });
            settle();
        }
        // The watch reports the bad row once through its error callback, and the list callback
        // must not run at all.
        ASSERT_EQ(errors.size(), 1u) << c.column;
        EXPECT_TRUE(errors[0].contains(c.fault)) << errors[0].toStdString();
        // The next case needs an empty table, or this row's fault would fail its list first.
        exec({"songs"}, "DELETE FROM songs");
    }
}

TEST_F(SongRepositoryTest, WholeSongListSortsTitlesAsSqliteDoes)
{
    // Code points beyond U+FFFF sort after U+E000..U+FFFF in UTF-8, before them in UTF-16
    // code units; equal titles keep the order they were written in.
    const QStringList written{QString::fromUtf8("\xF0\x9F\x8E\xB8 Riff"), QString::fromUtf8("\xEF\xBC\xA1 Song"), "b", "B",
                              QString::fromUtf8("\xC3\xA9t\xC3\xA9"), "b", "Ab", "A"};
    std::vector<QString> ids;
    // The chart's title directive does not replace the given title, unlike the key and tempo
    // directives. The ids are kept in the order of writing for the check of equal titles.
    for (const QString &title : written)
        ids.push_back(create(title, "b1", "{title: x}\n[G]chart").id());
    Emissions<std::vector<Song>> all(songs.watchAll("b1"));
    Emissions<std::vector<SongSummary>> summaries(songs.watchAllSummaries("b1"));
    settle();

    // The order is that of the UTF-8 bytes: the last three titles start with C3, EF and F0. In
    // UTF-16 the last would start with D83C, below the FF21 of the one before it, and the two
    // would change places.
    const QStringList expected{"A", "Ab", "B", "b", "b", QString::fromUtf8("\xC3\xA9t\xC3\xA9"),
                               QString::fromUtf8("\xEF\xBC\xA1 Song"), QString::fromUtf8("\xF0\x9F\x8E\xB8 Riff")};
    EXPECT_EQ(titles(all.last()), expected);
    QStringList summaryTitles;
    for (const SongSummary &summary : summaries.last())
        summaryTitles << summary.title();
    EXPECT_EQ(summaryTitles, expected) << "SQLite's own order";
    // The two songs titled "b" were written at positions 2 and 5 and must come out in that order.
    EXPECT_EQ(all.last()[3].id(), ids[2]);
    EXPECT_EQ(all.last()[4].id(), ids[5]);
    EXPECT_EQ(all.last()[0].chordproBody(), "{title: x}\n[G]chart");
}

TEST_F(SongRepositoryTest, PurgeWritesReceiptsPerBandAndLeavesLocalAudio)
{
    const Song a = create("A", "b1");
    const Song b = create("B", "b2");
    const Song c = create("C", "b1");
    // One song gets a row in each of three side tables. The purge takes the chart and art rows
    // with it, while the local audio row stays.
    exec({"pdf_charts"}, "INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) VALUES (?, 'a.pdf', 1, 1)", {a.id()});
    exec({"song_art"}, "INSERT INTO song_art (song_id, file_name, byte_size, updated_at) VALUES (?, 'a.jpg', 1, 1)", {a.id()});
    exec({"local_audio_refs"}, "INSERT INTO local_audio_refs (song_id, file_path, file_name, updated_at) VALUES (?, '/a', 'a', 1)", {a.id()});

    // The batch mixes two bands and an unknown id. The unknown one is skipped and does not stop
    // the others.
    awaitTask(songs.purgeMany({a.id(), "missing", b.id(), c.id()}));
    const qint64 now = clock.nowUtcMillis();
    // Collects the receipts into a map, so the comparison does not depend on their order in the
    // stored text.
    auto receipts = [this](const QString &band) {
        std::map<QString, qint64> byId;
        for (const PurgeReceipt &receipt : purgeReceiptsFrom(text("SELECT value FROM settings WHERE key = ?", {purgeReceiptsKey(band)})))
            byId[receipt.id] = receipt.purgedAtMillis;
        return byId;
    };
    EXPECT_EQ(receipts("b1"), (std::map<QString, qint64>{{a.id(), now}, {c.id(), now}}));
    EXPECT_EQ(receipts("b2"), (std::map<QString, qint64>{{b.id(), now}}));
    // Receipts share one settings row for each band: a and c are together under b1, and b is alone
    // under b2.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM settings WHERE key LIKE 'sync.purged.%'"), 2);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM songs"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM pdf_charts"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM song_art"), 0);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM local_audio_refs"), 1);

    // An empty batch and an unknown id add no receipt rows.
    awaitTask(songs.purgeMany({}));
    awaitTask(songs.purge("missing"));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM settings WHERE key LIKE 'sync.purged.%'"), 2);
}

TEST_F(SongRepositoryTest, PurgeCascadesToNotesByOwner)
{
    using Flags = std::optional<std::tuple<qint64, qint64, qint64>>;
    // The first round purges with U signed in, the second with nobody. Only the note "theirs" ends
    // differently between the two.
    for (const std::optional<QString> &owner : {std::optional<QString>("U"), std::optional<QString>()}) {
        signedIn = owner;
        const Song song = create("S");
        const Song other = create("Other");
        // The notes vary in owner, sync state and trash state, and the last belongs to a song that
        // is not purged.
        insertNote("own", song.id(), "U", 100, false);
        insertNote("theirs", song.id(), "V", 100, false);
        insertNote("draft", song.id(), "U", std::nullopt, false);
        insertNote("trashedDraft", song.id(), "V", std::nullopt, true);
        insertNote("alreadyTrashed", song.id(), "V", 100, true);
        insertNote("elsewhere", other.id(), "V", std::nullopt, false);
        // Moves the clock before the purge, so the stamp it puts on notes is its own time and not
        // the time the song was created.
        clock.advance(std::chrono::seconds(7));

        awaitTask(songs.purge(song.id()));
        const qint64 now = seconds();
        // A synced note is kept as trashed, with the purge time, and flagged for sync because U
        // owns it.
        EXPECT_EQ(noteFlags("own"), Flags(std::tuple(1, 1, now)));
        // V's synced note is trashed too. With U signed in it is not flagged for sync, but with
        // nobody signed in it is.
        EXPECT_EQ(noteFlags("theirs"), Flags(std::tuple(1, owner ? 0 : 1, now)));
        // A note that was never synced is deleted outright, whoever owns it and whether or not it
        // was in the trash.
        EXPECT_EQ(noteFlags("draft"), std::nullopt);
        EXPECT_EQ(noteFlags("trashedDraft"), std::nullopt);
        // A synced note already in the trash keeps its flag and its old time 5, as does the note
        // of the other song.
        EXPECT_EQ(noteFlags("alreadyTrashed"), Flags(std::tuple(1, 0, 5)));
        EXPECT_EQ(noteFlags("elsewhere"), Flags(std::tuple(0, 0, 5)));
        EXPECT_EQ(text("SELECT updated_by FROM notes WHERE id = 'own'"), "x");
        // The second round inserts the same note ids again, so the table has to be empty.
        exec({"notes"}, "DELETE FROM notes");
    }
}

} // namespace
