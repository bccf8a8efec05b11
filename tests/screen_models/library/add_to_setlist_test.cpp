/*
 * Runs the append of one song to a stored setlist against real SQLite repositories. The append
 * works from the setlist's id and reads the entries afresh, so a caller with an outdated copy
 * cannot undo newer changes. Each refusal is an exception, and at the limit the stored entries are
 * counted again afterwards.
 */
#include "screen_models/library/add_to_setlist.h"

#include "data/repository/input_limits.h"
#include "data/repository/local_identity.h"
#include "data/repository/setlist_repository.h"
#include "data/sqlite/library_fixture.h"
#include "data/sqlite_repositories.h"

namespace {

struct AddToSetlistTest : LibraryFixture {
    Setlist setlistOf(const QStringList &songIds)
    {
        return awaitTask(repositories.setlists().create(QStringLiteral("b"), newSetlistEntriesAfter(0, songIds), QStringLiteral("Friday"),
                                                        QStringLiteral("u")));
    }
    // The id must belong to a stored setlist, because the optional is dereferenced without a
    // check.
    QStringList storedSongIds(const QString &id)
    {
        QStringList ids;
        const std::optional<Setlist> stored = awaitTask(repositories.setlists().getById(id));
        for (const SetlistEntry &entry : stored->entries())
            ids << entry.songId();
        return ids;
    }

    LocalIdentity identity;
    // Takes the base fixture's database and clock and the identity above, which must therefore be
    // declared first.
    SqliteRepositories repositories{*database, clock, identity};
};

} // namespace

TEST_F(AddToSetlistTest, AppendsToTheStoredEntriesAndRefusesAFullOrGoneSetlistWithoutWriting)
{
    const Setlist friday = setlistOf({"a"});
    // Changed after a picker showed it: the stored entries are the ones appended to.
    awaitTask(repositories.setlists().update(friday.copyWith({.entries = newSetlistEntriesAfter(0, {"a", "b"})})));
    // The local copy still lists only "a"; the stored "a", "b" is what gets the new song.
    const Setlist written = awaitTask(appendSongToStoredSetlist(repositories.setlists(), friday.id(), "a", "uid-1"));
    EXPECT_EQ(storedSongIds(friday.id()), (QStringList{"a", "b", "a"})) << "a song already on it is added again";
    EXPECT_EQ(written.updatedBy(), "uid-1");

    QStringList full;
    // Exactly 200 entries can still be created; the 201st is refused.
    for (int i = 0; i < 200; ++i)
        full << QStringLiteral("s%1").arg(i);
    const Setlist atLimit = setlistOf(full);
    EXPECT_THROW(awaitTask(appendSongToStoredSetlist(repositories.setlists(), atLimit.id(), "a", "u")), InputLimitException);
    EXPECT_EQ(storedSongIds(atLimit.id()).size(), 200);

    // A soft-deleted setlist is refused in the same way as an id that never existed.
    awaitTask(repositories.setlists().softDelete(friday.id(), "u"));
    EXPECT_THROW(awaitTask(appendSongToStoredSetlist(repositories.setlists(), friday.id(), "a", "u")), StateError);
    EXPECT_THROW(awaitTask(appendSongToStoredSetlist(repositories.setlists(), "missing", "a", "u")), StateError);
}
