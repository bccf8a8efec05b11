/*
 * Checks how saving a local song edit treats a version that reached the row after the editor
 * opened, and when a chart that loses is kept as a conflicted copy. The fixture puts one song
 * repository under both the local edit and the conflict copies, on a virtual clock that tests
 * advance so that a later write can be told by its time. A typical test creates a song, writes
 * another device's change straight to the repository, then saves with the version the editor
 * opened as the base. A wrapper around the repository can slip that change in between the save's
 * read and its write.
 */
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/membership_repository.h"
#include "data/repository/song_repository.h"
#include "support/qt_printers.h"
#include "sync/song_conflict_copies.h"
#include "sync/synced_song_local_edit.h"
#include "sync_library.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The library's songs, with a hook that runs after the next read of one song, before its reader
// goes on: another version can land between a save's read and its write.
class RacingSongs final : public SongRepository {
public:
    // The wrapped repository is held by reference and must outlive this one.
    explicit RacingSongs(SongRepository &inner) : m_inner(inner) {}

    // Left empty, reads pass straight through. A test sets it just before the save it wants to
    // race.
    std::function<Task<>()> afterNextRead;

    Task<std::optional<Song>> getById(QString id) override
    {
        // Read before the hook runs, so the caller goes on with the version that the hook may just
        // have replaced.
        std::optional<Song> song = co_await m_inner.getById(std::move(id));
        // Taking the hook out before awaiting it makes it run once: a second read, by the hook
        // itself or by a save that tries again, finds none. The local variable also keeps the
        // closure alive while its coroutine runs, because a lambda coroutine reads its captures
        // from the closure.
        if (const auto hook = std::exchange(afterNextRead, {}))
            co_await hook();
        co_return song;
    }
    Task<std::vector<Song>> getByIds(QSet<QString> ids) override { return m_inner.getByIds(std::move(ids)); }
    Task<std::optional<QDateTime>> latestUpdatedAt(QString bandId) override { return m_inner.latestUpdatedAt(std::move(bandId)); }
    WatchedPtr<std::vector<Song>> watchAll(QString bandId) override { return m_inner.watchAll(std::move(bandId)); }
    WatchedPtr<std::vector<SongSummary>> watchAllSummaries(QString bandId) override { return m_inner.watchAllSummaries(std::move(bandId)); }
    WatchedPtr<std::optional<Song>> watchById(QString id) override { return m_inner.watchById(std::move(id)); }
    WatchedPtr<std::vector<Song>> watchDeleted(QString bandId) override { return m_inner.watchDeleted(std::move(bandId)); }
    WatchedPtr<qint64> watchDeletedCount(QString bandId) override { return m_inner.watchDeletedCount(std::move(bandId)); }
    Task<Song> create(NewSong song) override { return m_inner.create(std::move(song)); }
    Task<Song> update(Song song) override { return m_inner.update(std::move(song)); }
    // The expected version goes on as given, so any comparison is left to the inner repository,
    // where the hook's write has already landed.
    Task<std::optional<Song>> updateIfUnchanged(Song expected, Song song) override
    {
        return m_inner.updateIfUnchanged(std::move(expected), std::move(song));
    }
    Task<> softDelete(QString id, QString updatedBy) override { return m_inner.softDelete(std::move(id), std::move(updatedBy)); }
    Task<> restore(QString id, QString updatedBy) override { return m_inner.restore(std::move(id), std::move(updatedBy)); }
    Task<> setChartIsPdf(QString id, QString updatedBy, bool chartIsPdf) override
    {
        return m_inner.setChartIsPdf(std::move(id), std::move(updatedBy), chartIsPdf);
    }
    Task<> purge(QString id) override { return m_inner.purge(std::move(id)); }
    Task<> purgeMany(QStringList ids) override { return m_inner.purgeMany(std::move(ids)); }

private:
    SongRepository &m_inner;
};

// Members are built in the order declared, and each uses those above it: the library needs the
// clock and identity, the copies need the library's songs and memberships, and the edits need the
// copies.
struct SongLocalEditTest : ::testing::Test {
    SongLocalEditTest() { identity.setUid(QStringLiteral("u1")); }

    VirtualClock clock{1'700'000'000'000};
    LocalIdentity identity;
    SyncLibrary library{clock, identity};
    SongRepository &songs = library.repositories->songs();
    SongConflictCopies copies{songs, library.repositories->memberships(), identity};
    SyncedSongLocalEdit edits{songs, copies, clock};
    QStringList logged;
    // Declared after the list it appends to, so it is destroyed first and cannot write to a list
    // that is gone.
    ScopedLogSink sink{[this](LogChannel, const QString &line) { logged << line; }};

    Song create(const QString &title, const QString &chart, const QString &band = QStringLiteral("b1"))
    {
        return awaitTask(
            songs.create({.bandId = band, .updatedBy = "u1", .details = {.title = title, .artist = "Artist", .chordproBody = chart}}));
    }

    // Another device's change, as sync writes it into the row.
    Song changeElsewhere(const Song &song, SongChanges changes)
    {
        // The clock moves first, so the change gets a later time than the version it replaces. The
        // changes are laid over the song passed in, not over whatever the row holds, so pass the
        // current version.
        clock.advance(5s);
        return awaitTask(songs.update(song.copyWith(changes)));
    }

    QStringList titles(const QString &band = QStringLiteral("b1"))
    {
        QStringList result;
        for (const Song &song : awaitTask(firstValue(songs.watchAll(band))))
            result << song.title();
        return result;
    }

    // Returns every match in band b1 rather than the first, so a test can tell no copy, one copy
    // and a duplicate apart.
    std::vector<Song> titled(const QString &title)
    {
        std::vector<Song> found;
        for (const Song &song : awaitTask(firstValue(songs.watchAll("b1"))))
            if (song.title() == title)
                found.push_back(song);
        return found;
    }
};

} // namespace

// The save gets the version the editor opened, not the row's current one. Only the title differs
// between that base and the edit, so only the title is laid over the row, and the tempo of 120
// written meanwhile stays. The row changes 5 s after creation and is saved at 10 s, which lets the
// last two checks tell the chart's time from the song's.
TEST_F(SongLocalEditTest, ChangesThatArrivedWhileTheEditorWasOpenSurvive)
{
    const Song before = create("Intro", "{key: C}\n[C]la la");
    // Credited to u2, so a save that wrongly took the credit for u1 would show.
    const Song current = changeElsewhere(before, {.tempo = 120, .updatedBy = QString("u2")});
    clock.advance(5s);
    const Song saved = awaitTask(edits.updateLocalEdit(before, before.copyWith({.title = QString("Intro (live)")})));
    EXPECT_EQ(saved.title(), "Intro (live)");
    EXPECT_EQ(saved.tempo(), 120);
    EXPECT_EQ(saved.chordproBody(), before.chordproBody()) << "the chart the user did not touch stays";
    EXPECT_EQ(saved.updatedBy(), "u2") << "a title is no work: the credit stays";
    EXPECT_EQ(saved.chartUpdatedAt(), current.chartUpdatedAt());
    EXPECT_EQ(saved.updatedAt().toSecsSinceEpoch(), clock.nowUtcSeconds());
}

// A merge within the chart: the base has key C, the row now has key D, and the edit keeps C but
// adds a line. The user left the key line alone, so D wins, and the added line is kept as well.
TEST_F(SongLocalEditTest, AKeyLineChangedElsewhereReachesTheSavedChart)
{
    const Song before = create("Intro", "{key: C}\n[C]la la");
    const Song current = changeElsewhere(before, {.chordproBody = QString("{key: D}\n[C]la la")});
    clock.advance(5s);
    const Song saved = awaitTask(edits.updateLocalEdit(before, before.copyWith({.chordproBody = QString("{key: C}\n[C]la la\n[G]more")})));
    // Neither input has the key line without a space after the colon, so the merge writes that
    // line anew instead of copying it.
    EXPECT_EQ(saved.chordproBody(), "{key:D}\n[C]la la\n[G]more");
    EXPECT_EQ(saved.songKey(), QString("D"));
    EXPECT_EQ(saved.updatedBy(), "u1") << "a chart edit is work";
    EXPECT_EQ(saved.chartUpdatedAt()->toSecsSinceEpoch(), clock.nowUtcSeconds());
    EXPECT_EQ(titles(), QStringList{"Intro"}) << "a key line is no work to keep a copy of";
}

TEST_F(SongLocalEditTest, ASaveThatChangesNothingWritesNothing)
{
    const Song before = create("Intro", "[C]la");
    // Without this step a needless write could carry the same time as the creation and go
    // unnoticed.
    clock.advance(5s);
    const Song saved = awaitTask(edits.updateLocalEdit(before, before));
    EXPECT_EQ(saved.updatedAt(), before.updatedAt());
    EXPECT_EQ(library.song(before.id()).updatedAt(), before.updatedAt());
}

TEST_F(SongLocalEditTest, AChartThatChangedWhileTheEditorWasOpenIsKeptAsAConflictedCopy)
{
    // The other chart reaches the row before the save reads it, or between the save's read and its
    // write (sync merged it meanwhile).
    RacingSongs racing(songs);
    // Only the save reads through the racing wrapper. The copies keep the plain repository, so
    // their own reads cannot use up the hook.
    SyncedSongLocalEdit racingEdits(racing, copies, clock);
    for (const bool duringSave : {false, true}) {
        SCOPED_TRACE(duringSave ? "during the save" : "before the save");
        // Each pass has its own title, because both share one band and the copies are counted by
        // title.
        const QString title = duringSave ? QStringLiteral("Outro") : QStringLiteral("Intro");
        const Song before = create(title, "[C]la la");
        const Song theirs = before.copyWith({.chordproBody = QString("[D]their verse"), .updatedBy = QString("u2")});
        if (!duringSave)
            changeElsewhere(before, {.chordproBody = theirs.chordproBody(), .updatedBy = theirs.updatedBy()});
        clock.advance(5s);
        // The save has read "[C]la la" by the time this puts "[D]their verse" in the row, so its
        // write meets a version it has not seen. Writing through the plain repository keeps the
        // hook out of the wrapper.
        if (duringSave)
            racing.afterNextRead = [&]() -> Task<> { co_await songs.update(theirs); };
        const Song saved = awaitTask(racingEdits.updateLocalEdit(before, before.copyWith({.chordproBody = QString("[G]my verse")})));
        EXPECT_EQ(saved.chordproBody(), "[G]my verse");
        EXPECT_EQ(library.song(before.id()).chordproBody(), "[G]my verse");
        const std::vector<Song> copies = titled(title + " (conflicted copy)");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].chordproBody(), "[D]their verse");
        EXPECT_EQ(copies[0].updatedBy(), "u1") << "made by the device that replaced it";

        // The same replacement again finds the copy already held.
        const Song again = library.song(before.id());
        changeElsewhere(again, {.chordproBody = theirs.chordproBody()});
        awaitTask(edits.updateLocalEdit(again, again.copyWith({.chordproBody = QString("[G]my verse")})));
        EXPECT_EQ(titled(title + " (conflicted copy)").size(), 1u);
    }
}

// Purging removes the row, so the save has nothing to merge into and must throw rather than create
// the song again.
TEST_F(SongLocalEditTest, ASongThatNoLongerExistsFailsTheSave)
{
    const Song before = create("Intro", "[C]la");
    awaitTask(songs.purge(before.id()));
    EXPECT_THROW(awaitTask(edits.updateLocalEdit(before, before.copyWith({.title = QString("New")}))), StateError);
}

TEST_F(SongLocalEditTest, ConflictCopiesKeepOnlyThisAccountsLiveNonBlankCharts)
{
    const Json mine = songToFields(create("Intro", "[G]mine"));
    struct Case {
        const char *name;
        Json local;
        QStringList lost;
        bool copied;
    };
    // Works on a copy of the base fields, so each case differs from a chart that u1 wrote only in
    // what it names.
    auto with = [&](Json changes) {
        Json fields = mine;
        for (auto it = changes.begin(); it != changes.end(); ++it)
            fields[it.key()] = it.value();
        return fields;
    };
    // A copy needs all of these: the account's own credit, a version not deleted, a chart with
    // more than white space, and the chart among the lost fields. The fourth case has a different
    // chart but lists only the title as lost, so nothing is copied.
    const std::vector<Case> cases = {
        {"another account's lost edit", with({{"updatedBy", "u2"}, {"chordproBody", "[A]u2 verse"}}), {"chordproBody"}, false},
        {"a deleted version", with({{"deleted", true}, {"chordproBody", "[A]deleted"}}), {"chordproBody"}, false},
        {"a blank chart", with({{"chordproBody", "  \n "}}), {"chordproBody"}, false},
        {"no chart lost", with({{"chordproBody", "[A]title only"}}), {"title"}, false},
        {"a title that already says so", with({{"title", "Intro (conflicted copy)"}, {"chordproBody", "[A]again"}}), {"chordproBody"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, since the library is shared and an earlier copy would
        // otherwise be counted against a later case.
        const QStringList before = titles();
        awaitTask(preserveSongConflict("u1", "b1", c.local, c.lost, "s1", songs));
        EXPECT_EQ(titles().size(), before.size() + (c.copied ? 1 : 0));
    }
    EXPECT_EQ(titles(), (QStringList{"Intro", "Intro (conflicted copy)"})) << "never a doubled suffix";
    EXPECT_EQ(conflictedCopyTitle("Intro"), "Intro (conflicted copy)");
    // An empty title gives the bare suffix, with no space in front.
    EXPECT_EQ(conflictedCopyTitle(""), "(conflicted copy)");
}

// The role in the band decides: a Member of b1 gets no copy, while a Contributor to b2 does. The
// skip does not throw, so the test looks for it in the log.
TEST_F(SongLocalEditTest, AnAccountWhoseSongWritesAreRefusedMakesNoCopy)
{
    auto &memberships = library.repositories->memberships();
    awaitTask(memberships.create("b1", "u1", "Me", MembershipRole::Member, "u1"));
    const Json local = songToFields(create("Intro", "[G]mine"));
    // A conflict carries the local fields with the names lost from them, then the cloud's fields
    // with the names lost there. Here the local chart lost; in the second half the cloud's did.
    awaitTask(copies.preserve("b1", SyncConflict{"s1", local, {"chordproBody"}, Json::object(), {}}));
    EXPECT_EQ(titles(), QStringList{"Intro"});
    EXPECT_TRUE(logged.contains("Conflict copy skipped for song s1: this account cannot create songs in b1")) << logged.join('\n').toStdString();

    // A replaced cloud chart is kept from the document's fields by a member who may write.
    awaitTask(memberships.create("b2", "u1", "Me", MembershipRole::Contributor, "u1"));
    Json theirs = local;
    theirs["chordproBody"] = "[D]theirs";
    // A title unlike the local one shows which side the copy was built from.
    theirs["title"] = "Their intro";
    awaitTask(copies.preserve("b2", SyncConflict{"s2", local, {}, theirs, {"chordproBody"}}));
    EXPECT_EQ(titles("b2"), QStringList{"Their intro (conflicted copy)"});
}

TEST_F(SongLocalEditTest, OneConflictReportedTwiceAtOnceMakesOneCopy)
{
    // The listen and the push's read-back can both report the chart this device replaced.
    const Json local = songToFields(create("Intro", "[E]mine"));
    Json theirs = local;
    theirs["chordproBody"] = "[D]theirs";
    // Both calls are made before either is awaited, so the second is not held back until the first
    // is known to have finished. They name the same song and the same lost chart, and the list
    // must end with the original and a single copy.
    Task<> first = copies.preserve("b1", SyncConflict{"s1", local, {}, theirs, {"chordproBody"}});
    Task<> second = copies.preserve("b1", SyncConflict{"s1", local, {}, theirs, {"chordproBody"}});
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    EXPECT_EQ(titles(), (QStringList{"Intro", "Intro (conflicted copy)"}));
}
