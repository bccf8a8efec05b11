/*
 * Checks the band and membership repositories against a real library database, mostly by writing
 * through one path and reading through another. Rows are soft-deleted or removed with direct SQL,
 * which puts them in states the repository calls are then tested against. Watches are collected by
 * Emissions, and settle() has to run before last() is read so that pending updates arrive.
 * Timestamps come from the fixture's clock, so later stamps need an explicit advance.
 */
#include "common/errors.h"
#include "data/db/sqlite_error.h"
#include "data/sqlite/sqlite_band_repository.h"
#include "data/sqlite/sqlite_membership_repository.h"
#include "library_fixture.h"

namespace {

// Both repositories share one database and one clock, so a change made through either is visible
// to the other and stamped on the same timeline.
struct BandRepositoryTest : LibraryFixture {
    SqliteBandRepository bands{*database, clock};
    SqliteMembershipRepository memberships{*database, clock};

    static QStringList names(const std::vector<Band> &list)
    {
        QStringList result;
        for (const Band &band : list)
            result << band.name();
        return result;
    }
};

TEST_F(BandRepositoryTest, WatchAllOrdersByUpdateThenNameThenId)
{
    Emissions<std::vector<Band>> all(bands.watchAll());
    const Band apple1 = awaitTask(bands.create("apple", "LOCAL1", "u1", QString("id-b")));
    const Band apple2 = awaitTask(bands.create("apple", "LOCAL1", "u1", QString("id-a")));
    awaitTask(bands.create("Zebra", "LOCAL1", "u1"));
    // The first three bands share one timestamp, leaving name and id to order them; this step
    // makes the next band strictly newer.
    clock.advance(std::chrono::seconds(1));
    const Band late = awaitTask(bands.create("late", "ABC123", "u1"));
    settle();
    // Newest first, then name by character code, where "Z" comes before "a". The two apples tie on
    // both, so id-a precedes id-b although it was created later.
    EXPECT_EQ(names(all.last()), (QStringList{"late", "Zebra", "apple", "apple"}));
    EXPECT_EQ(all.last()[2].id(), "id-a");
    EXPECT_EQ(late.createdAt(), late.updatedAt());
    // The length of a UUID written with hyphens and no braces, generated here because no id was
    // passed.
    EXPECT_EQ(late.id().size(), 36);

    exec({"bands"}, "UPDATE bands SET deleted = 1 WHERE id = 'id-b'");
    settle();
    EXPECT_EQ(all.last().size(), 3u);
    // A soft-deleted band leaves the watch, taking it from four to three, but can still be fetched
    // by id.
    EXPECT_TRUE(awaitTask(bands.getById("id-b"))->deleted());
    // Reusing an id must fail on the key and not overwrite the existing band.
    EXPECT_THROW(awaitTask(bands.create("dup", "LOCAL1", "u1", QString("id-a"))), SqliteError);
}

TEST_F(BandRepositoryTest, UpdateAndRestoreStampTheBandOnly)
{
    const Band band = awaitTask(bands.create("Old", "LOCAL1", "u1"));
    awaitTask(memberships.create(band.id(), "u1", "Me", MembershipRole::Leader, "u1"));
    exec({"bands"}, "UPDATE bands SET deleted = 1");
    exec({"memberships"}, "UPDATE memberships SET deleted = 1");
    clock.advance(std::chrono::seconds(4));

    // Four seconds after creation, so the new stamp can't be confused with the one the band
    // already had.
    const Band renamed = awaitTask(bands.update(band.copyWith({.name = "New", .bandCode = "XYZ789", .updatedBy = "u2"})));
    EXPECT_EQ(renamed.updatedAt().toSecsSinceEpoch(), seconds());
    awaitTask(bands.restore(band.id(), "u3"));
    const std::optional<Band> stored = awaitTask(bands.getById(band.id()));
    EXPECT_EQ(stored->name(), "New");
    EXPECT_EQ(stored->bandCode(), "XYZ789");
    // The last writer is the restore by u3, not the update by u2, while the name and code from
    // that update survive.
    EXPECT_EQ(stored->updatedBy(), "u3");
    EXPECT_EQ(stored->createdAt(), band.createdAt());
    EXPECT_FALSE(stored->deleted());

    Emissions<std::vector<Membership>> members(memberships.watchAll(band.id()));
    settle();
    EXPECT_TRUE(members.last().empty()) << "restoring the band leaves its memberships deleted";

    exec({"bands"}, "DELETE FROM bands");
    // With the row gone, update must throw and must not insert the band again, hence the zero
    // count. Restoring the same missing id completes without an error.
    EXPECT_THROW(awaitTask(bands.update(band)), StateError);
    EXPECT_EQ(integer("SELECT COUNT(*) FROM bands"), 0);
    awaitTask(bands.restore(band.id(), "u1")); // silent
}

TEST_F(BandRepositoryTest, MembershipSetsAndUpdates)
{
    const Membership lead = awaitTask(memberships.create("b1", "u1", "One", MembershipRole::Leader, "u1"));
    awaitTask(memberships.create("b2", "u1", "One", MembershipRole::Member, "u1"));
    awaitTask(memberships.create("b3", "u1", "One", MembershipRole::Leader, "u1"));
    awaitTask(memberships.create("b1", "u2", "Two", MembershipRole::Contributor, "u1"));
    exec({"memberships"}, "UPDATE memberships SET deleted = 1 WHERE band_id = 'b3'");

    EXPECT_EQ(awaitTask(memberships.bandIdsForUser("u1")), (QSet<QString>{"b1", "b2"}));
    // Of u1's three bands, b2 drops out because the role there is Member and b3 because the
    // membership is deleted.
    EXPECT_EQ(awaitTask(memberships.leaderBandIdsForUser("u1")), (QSet<QString>{"b1"}));
    EXPECT_TRUE(awaitTask(memberships.leaderBandIdsForUser("u2")).isEmpty());
    exec({"memberships"}, "UPDATE memberships SET deleted = 1 WHERE user_id = 'u2'");
    // u2 has only a deleted membership left but still counts here, whereas bandIdsForUser skips
    // deleted rows.
    EXPECT_EQ(awaitTask(memberships.distinctUserIds()), (QSet<QString>{"u1", "u2"}));
    EXPECT_TRUE(awaitTask(memberships.bandIdsForUser("u2")).isEmpty());

    clock.advance(std::chrono::seconds(3));
    Emissions<std::vector<Membership>> members(memberships.watchAll("b1"));
    // Passes a different band and user on purpose. Name and role are taken over, but the row must
    // stay with b1 and u1; had it moved to b9, it would have left this watch.
    const Membership changed = awaitTask(memberships.update(
        Membership({.id = lead.id(), .bandId = "b9", .userId = "u9", .displayName = "Renamed", .role = MembershipRole::Member,
                    .updatedAt = lead.updatedAt(), .updatedBy = "u5", .deleted = false})));
    // The membership was passed in with its old stamp, so a match with the current time shows that
    // update sets its own.
    EXPECT_EQ(changed.updatedAt().toSecsSinceEpoch(), seconds());
    settle();
    ASSERT_EQ(members.last().size(), 1u);
    EXPECT_EQ(members.last()[0].displayName(), "Renamed");
    EXPECT_EQ(members.last()[0].role(), MembershipRole::Member);
    EXPECT_EQ(members.last()[0].bandId(), "b1");
    EXPECT_EQ(members.last()[0].userId(), "u1");

    exec({"memberships"}, "DELETE FROM memberships");
    EXPECT_THROW(awaitTask(memberships.update(changed)), StateError);
}

} // namespace
