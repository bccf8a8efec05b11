/*
 * Plants trashed rows of a chosen age, runs the startup purge under the virtual clock, and checks
 * which rows are gone and which left a receipt. A row's age is set through its updated_at stamp,
 * and the band's code decides how long trash is kept, so a test inserts the band and its rows
 * before calling startUp. The later tests watch the combined trash list and its has-items flag
 * while songs and setlists change underneath. Most rows go in by raw SQL, which lets a test choose
 * stamps and flags freely.
 */
#include "common/errors.h"
#include "data/repository/trash_retention.h"
#include "data/sqlite/library_fixture.h"
#include "data/sqlite_repositories.h"
#include "data/trash/trash_retention_purge.h"
#include "data/trash/trash_watch.h"

namespace {

// In seconds, the unit of the updated_at column.
constexpr qint64 day = 24 * 3600;

struct Trash : LibraryFixture {
    // Declared before the repositories because they are constructed with it, and members are
    // initialised in declaration order.
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};

    // The code is what sets the retention: LOCAL1 gives 90 days, while codes such as ABC123 give
    // 365.
    void band(const QString &id, const QString &code)
    {
        exec({QStringLiteral("bands")},
             QStringLiteral("INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES (?, 'B', ?, 1, 1, 'u')"),
             {id, code});
    }
    // The stamp is counted back from the fixture's current time. An age of 91 days puts updated_at
    // 91 * 86400 = 7,862,400 seconds before now.
    void trashedSong(const QString &id, const QString &bandId, qint64 ageDays, bool pending)
    {
        exec({QStringLiteral("songs")},
             QStringLiteral("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by, deleted, pending_sync) "
                            "VALUES (?, ?, 't', 'a', ?, 'u', 1, ?)"),
             {id, bandId, seconds() - ageDays * day, pending});
    }
    // Takes no pending flag and leaves pending_sync to the column's default.
    void trashedSetlist(const QString &id, const QString &bandId, qint64 ageDays)
    {
        exec({QStringLiteral("setlists")},
             QStringLiteral("INSERT INTO setlists (id, band_id, name, updated_at, updated_by, deleted) VALUES (?, ?, 'n', ?, 'u', 1)"),
             {id, bandId, seconds() - ageDays * day});
    }
    // A table name cannot be bound as an SQL parameter, so it is spliced into the text. Callers
    // pass fixed names only; the id is bound.
    bool exists(const QString &table, const QString &id)
    {
        return integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(table), {id}) == 1;
    }
    QSet<QString> receipts(const QString &bandId)
    {
        return awaitTask(readPurgeReceipts(repositories.settings(), bandId, QDateTime::fromSecsSinceEpoch(0, Qt::UTC)));
    }
    // Waits for the purge to finish, so the tables can be checked right after the call. Calling it
    // again stands for another start of the app within the same boot.
    void startUp(const QString &bandId)
    {
        // One boot throughout: the time since boot moves with virtual time, not with setNow.
        const BootTimeSource bootTime = [this] { return BootTime{QStringLiteral("boot"), clock.monotonicMicros() / 1000}; };
        awaitTask(purgeExpiredTrashOnStartup(bandId, repositories, clock, bootTime, std::nullopt));
    }
};

struct RetentionCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits, as GoogleTest requires of parameter names.
    const char *name;
    const char *bandCode; // nullptr: no band row
    qint64 ageDays;
    bool pending;
    // The expected outcome, which covers both the row and its receipt.
    bool purged;
};

// Adds the parameter to the same fixture, so the cases use the helpers above while the plain Trash
// tests run once each.
class StartupPurge : public Trash, public ::testing::WithParamInterface<RetentionCase> {};

TEST_P(StartupPurge, PurgesByAgeAndPendingAsTheBandKeepsItsTrash)
{
    const RetentionCase &c = GetParam();
    if (c.bandCode)
        band(QStringLiteral("b1"), QString::fromLatin1(c.bandCode));
    trashedSong(QStringLiteral("s1"), QStringLiteral("b1"), c.ageDays, c.pending);

    startUp(QStringLiteral("b1"));

    // One flag drives both checks: a purged song must be gone and have a receipt, a kept song must
    // be present and have none.
    EXPECT_EQ(exists(QStringLiteral("songs"), QStringLiteral("s1")), !c.purged);
    EXPECT_EQ(receipts(QStringLiteral("b1")).contains(QStringLiteral("s1")), c.purged);
}

// The ages lie one day either side of each limit: 89 and 91 around 90, 364 and 366 around 365. A
// pending row does not hold up the purge in a local band, but it does in a cloud band. A band
// without a row is treated like a cloud band, so 91 days is too young there and a pending song
// stays even at 366.
INSTANTIATE_TEST_SUITE_P(
    Ages, StartupPurge,
    ::testing::Values(RetentionCase{"Local89DaysStays", "LOCAL1", 89, false, false},
                      RetentionCase{"Local91DaysGoes", "LOCAL1", 91, false, true},
                      RetentionCase{"LocalPendingStillGoes", "LOCAL1", 91, true, true},
                      RetentionCase{"Cloud364DaysStays", "ABC123", 364, false, false},
                      RetentionCase{"Cloud366DaysGoes", "ABC123", 366, false, true},
                      RetentionCase{"Cloud366DaysPendingStays", "ABC123", 366, true, false},
                      RetentionCase{"NoBandKeeps365Days", nullptr, 91, false, false},
                      RetentionCase{"NoBandSparesPending", nullptr, 366, true, false},
                      RetentionCase{"NoBand366DaysGoes", nullptr, 366, false, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Trash, StartupPurgeTakesExpiredSetlistsTooAndASecondRunWritesNothing)
{
    band(QStringLiteral("b1"), QStringLiteral("LOCAL1"));
    trashedSong(QStringLiteral("old-song"), QStringLiteral("b1"), 100, false);
    trashedSetlist(QStringLiteral("old-list"), QStringLiteral("b1"), 100);
    trashedSetlist(QStringLiteral("new-list"), QStringLiteral("b1"), 10);
    // At 400 days this song is past either limit, so it can only survive because the purge keeps
    // to the band it was given.
    trashedSong(QStringLiteral("other-band"), QStringLiteral("b2"), 400, false);

    startUp(QStringLiteral("b1"));

    EXPECT_FALSE(exists(QStringLiteral("setlists"), QStringLiteral("old-list")));
    EXPECT_TRUE(exists(QStringLiteral("setlists"), QStringLiteral("new-list")));
    EXPECT_TRUE(exists(QStringLiteral("songs"), QStringLiteral("other-band")));
    EXPECT_EQ(receipts(QStringLiteral("b1")), (QSet<QString>{QStringLiteral("old-song"), QStringLiteral("old-list")}));
    // The raw text is kept, not the parsed ids, so a second run that rewrote or reordered the same
    // receipts would show up as well.
    const QString stored = text(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {purgeReceiptsKey(QStringLiteral("b1"))});

    startUp(QStringLiteral("b1"));
    EXPECT_EQ(text(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {purgeReceiptsKey(QStringLiteral("b1"))}), stored);
}

// The purge decides inside its own transaction: a row restored since the trash list was
// read, however old its stamp, is no longer trash and stays, without a receipt.
TEST_F(Trash, ARestoredRowIsNeverPurged)
{
    band(QStringLiteral("b1"), QStringLiteral("LOCAL1"));
    trashedSong(QStringLiteral("s1"), QStringLiteral("b1"), 200, false);
    exec({QStringLiteral("songs")}, QStringLiteral("UPDATE songs SET deleted = 0 WHERE id = 's1'"));

    startUp(QStringLiteral("b1"));

    EXPECT_TRUE(exists(QStringLiteral("songs"), QStringLiteral("s1")));
    EXPECT_TRUE(receipts(QStringLiteral("b1")).isEmpty());
}

// The wall clock is set back or ahead, and set right again, between starts of one boot: a row
// goes by the time it spent in the trash as measured since boot, and a start whose clock jumped
// purges nothing, leaving it to a later start whose clock agrees.
TEST_F(Trash, AClockSetBackOrAheadNeitherEmptiesTheTrashNorKeepsItForEver)
{
    struct Case {
        const char *name;
        qint64 wallWhenTrashedDays; // the wall clock's error while the song goes to the trash
        qint64 wallAtNextStartDays; // and at the next start
    };
    const Case cases[] = {
        {"a year behind, then right", -365, 0},
        {"right, then 100 days ahead", 0, 100},
        {"right throughout", 0, 0},
    };
    // The clock is set in milliseconds, whereas row stamps are in seconds.
    constexpr qint64 dayMs = day * 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the band id, which gives each pass its own band, song and
        // receipts although all passes share one database and one boot.
        const QString bandId = QString::fromLatin1(c.name);
        band(bandId, QStringLiteral("LOCAL1"));
        // The right time is fixed once per pass and the time since boot is added at each call.
        // With an error of 0 the wall clock therefore moves in step with the time since boot, and
        // any other error is a jump of exactly that many days. It sets an absolute time, so it is
        // called again after each advance.
        const auto setWall = [&, right = clock.nowUtcMillis()](qint64 errorDays) {
            clock.setNow(right + clock.monotonicMicros() / 1000 + errorDays * dayMs);
        };
        // A start with the right clock comes first, so the next start is the one that meets the
        // jump.
        setWall(0);
        startUp(bandId);
        setWall(c.wallWhenTrashedDays);
        startUp(bandId);
        // The song is stamped with whatever the wall clock says now. In the first case that is a
        // year behind, so once the clock is right the stamp alone makes the song look 365 days
        // old, well past the 90 allowed.
        trashedSong(bandId + QStringLiteral("-song"), bandId, 0, false);

        clock.advance(std::chrono::minutes(10));
        setWall(c.wallAtNextStartDays);
        // Only ten minutes have really passed. In the second case the wall clock now claims 100
        // days, which would be enough to purge the song if the wall clock were believed.
        startUp(bandId);
        EXPECT_TRUE(exists(QStringLiteral("songs"), bandId + QStringLiteral("-song"))) << "at the start after the change";
        setWall(0);
        startUp(bandId);
        EXPECT_TRUE(exists(QStringLiteral("songs"), bandId + QStringLiteral("-song"))) << "once the clock is right";

        // Together with the ten minutes this is still under 90 days, and the two days added
        // afterwards take it past 91. The song must go at that point, so an earlier clock error
        // cannot keep it for ever.
        clock.advance(std::chrono::days(89));
        setWall(0);
        startUp(bandId);
        EXPECT_TRUE(exists(QStringLiteral("songs"), bandId + QStringLiteral("-song"))) << "89 days on";
        clock.advance(std::chrono::days(2));
        setWall(0);
        startUp(bandId);
        EXPECT_FALSE(exists(QStringLiteral("songs"), bandId + QStringLiteral("-song"))) << "91 days on";
    }
}

TEST_F(Trash, RetentionDaysFollowTheBandCode)
{
    band(QStringLiteral("local"), QStringLiteral("LOCAL1"));
    band(QStringLiteral("cloud"), QStringLiteral("XYZ789"));
    EXPECT_EQ(awaitTask(effectiveTrashRetentionDays(repositories, QStringLiteral("local"))), 90);
    EXPECT_EQ(awaitTask(effectiveTrashRetentionDays(repositories, QStringLiteral("cloud"))), 365);
    // A band that cannot be found gets the longer period, so its trash is not emptied early.
    EXPECT_EQ(awaitTask(effectiveTrashRetentionDays(repositories, QStringLiteral("missing"))), 365);
}

} // namespace

namespace {

// Puts the kind before the name, so one list of strings checks both the order and the type of each
// entry.
QString nameOf(const TrashedItem &item)
{
    return std::visit(
        [](const auto &entry) {
            // The branch must be chosen at compile time because a trashed song has no setlist
            // member and a trashed setlist has no song member. Whatever is not a song is taken for
            // a setlist.
            if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, TrashedSong>)
                return QStringLiteral("song ") + entry.song.title();
            else
                return QStringLiteral("setlist ") + entry.setlist.name();
        },
        item);
}

// Zebra and apple carry the same stamp, so the name decides: capital Z is 0x5A and small a is
// 0x61, which puts Zebra first where an order ignoring case would put apple first. Older was
// trashed 60 seconds earlier and comes last whatever its name. Live is not deleted and must not
// appear.
TEST_F(Trash, SongsAndSetlistsTogetherLastTrashedFirstThenByNameInCodeUnits)
{
    exec({QStringLiteral("songs")},
         QStringLiteral("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by, deleted) VALUES "
                        "('s1', 'b1', 'Zebra', 'a', ?, 'u', 1), ('s2', 'b1', 'Older', 'a', ?, 'u', 1), ('s3', 'b1', 'Live', 'a', ?, 'u', 0)"),
         {seconds(), seconds() - 60, seconds()});
    trashedSetlist(QStringLiteral("l1"), QStringLiteral("b1"), 0);
    exec({QStringLiteral("setlists")}, QStringLiteral("UPDATE setlists SET name = 'apple'"));

    Emissions<std::vector<TrashedItem>> trash(watchTrash(repositories, QStringLiteral("b1")));
    std::vector<int> hasItems, emptyBand; // not vector<bool>: its elements are no references
    auto bandWatch = watchTrashHasItems(repositories, QStringLiteral("b1"));
    auto emptyWatch = watchTrashHasItems(repositories, QStringLiteral("b2"));
    Subscription s1 = bandWatch->subscribe([&](const bool &value) { hasItems.push_back(value); });
    Subscription s2 = emptyWatch->subscribe([&](const bool &value) { emptyBand.push_back(value); });
    settle();

    // These checks stop the test before last() or back() is called on something empty. They ask
    // for at least one delivery, not an exact number.
    ASSERT_GE(trash.count(), 1u);
    ASSERT_FALSE(hasItems.empty());
    ASSERT_FALSE(emptyBand.empty());
    QStringList names;
    for (const TrashedItem &item : trash.last())
        names << nameOf(item);
    EXPECT_EQ(names, (QStringList{QStringLiteral("song Zebra"), QStringLiteral("setlist apple"), QStringLiteral("song Older")}));
    EXPECT_TRUE(hasItems.back());
    EXPECT_FALSE(emptyBand.back());

    // A trash of setlists alone has items.
    exec({QStringLiteral("songs")}, QStringLiteral("DELETE FROM songs"));
    settle();
    EXPECT_TRUE(hasItems.back());
    EXPECT_EQ(trash.last().size(), 1u);
}

TEST_F(Trash, AFailingSourceIsToldToTheTrashListenersAndTheListRecovers)
{
    trashedSetlist(QStringLiteral("l1"), QStringLiteral("b1"), 0);
    std::vector<std::size_t> sizes;
    std::vector<QString> errors;
    auto watch = watchTrash(repositories, QStringLiteral("b1"));
    Subscription subscription = watch->subscribe([&](const std::vector<TrashedItem> &items) { sizes.push_back(items.size()); },
                                                [&](std::exception_ptr error) { errors.push_back(describeException(error)); });
    settle();
    // Exactly one delivery is expected. A list sent before the setlists had been read would show
    // up here as an extra size of 0.
    ASSERT_EQ(sizes, std::vector<std::size_t>{1});

    // Unreadable entries make the setlist source fail while the song source stays healthy.
    exec({QStringLiteral("setlists")}, QStringLiteral("UPDATE setlists SET entries_json = 'not json'"));
    settle();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(QLatin1String("entries"))) << errors[0].toStdString();
    // The failure goes to the error handler alone. No shortened or empty list is sent in its
    // place, so listeners keep the last good one.
    EXPECT_EQ(sizes.size(), 1u);

    exec({QStringLiteral("setlists")}, QStringLiteral("UPDATE setlists SET entries_json = '[]'"));
    // The same subscription is still in use after the repair; nothing subscribes again.
    settle();
    EXPECT_EQ(sizes.back(), 1u);
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
