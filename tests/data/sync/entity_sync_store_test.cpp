/*
 * Runs the same tests against the song, setlist and note sync stores; a Kind type supplies each
 * store, its table name and a way to make a local row. Together they follow a row through sync: it
 * is read as dirty, a cloud document is merged over it if it still holds the expected fields, and
 * a push is confirmed as its new base. Results are read both through the store and straight from
 * the pending_sync, synced_at and sync_base_json columns. The clock is moved before many of the
 * writes, so that a fresh synced_at can be told from an older time.
 */
#include "common/errors.h"
#include "data/sqlite/library_fixture.h"
#include "records/decode_error.h"
#include "records/sync_field_maps.h"
#include "sync_store_kinds.h"

#include <limits>

// What holds for the song, setlist and note sync stores alike.

namespace {

// The fixture is a base that depends on the kind under test, so the typed tests must reach its
// members through this->; a bare name would not be found.
template<typename Kind>
struct EntitySyncStoreTest : LibraryFixture {
    // Declared above the store, whose callback reads it at each call. It stays empty here, meaning
    // signed out, so the note store does not narrow its rows to one owner.
    std::optional<QString> signedIn;
    std::unique_ptr<typename Kind::Store> store = Kind::store(*database, clock, [this] { return signedIn; });

    QString localRow(const QString &bandId = "b1") { return Kind::localRow(*database, clock, bandId); }

    // An id without a row gives a null Json instead of an error.
    Json fieldsOf(const QString &id)
    {
        const auto state = awaitTask(store->stateOf(id));
        return state ? state->fields() : Json();
    }

    SqlValue column(const QString &name, const QString &id)
    {
        // Column and table names are put into the text because a placeholder can stand for a value
        // only; the id is bound.
        return value(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(name, Kind::table()), {id});
    }

    // A local edit that lands after the engine read the row.
    void editLocally(const QString &id)
    {
        // Leaves updated_at alone, so the compare has to notice the changed author and cannot rely
        // on the time.
        exec({Kind::table()}, QStringLiteral("UPDATE %1 SET updated_by = 'editor', pending_sync = 1 WHERE id = ?").arg(Kind::table()),
             {id});
    }

    // A cloud document told apart by its author; every other field takes its default.
    static Json cloud(const char *author) { return Json{{"updatedBy", author}, {"updatedAt", 1'700'000'000'123}}; }

    // The merged fields also serve as the base, as when a cloud document is taken unchanged. In
    // expected, nullopt means that no row may exist; otherwise the row must still hold exactly
    // those fields.
    static MergedWrite write(const QString &id, const Json &merged, std::optional<Json> expected, bool pending = false)
    {
        return MergedWrite({.id = id, .merged = merged, .base = merged, .pending = pending, .expected = std::move(expected)});
    }

    // Keeps the order of the states, since several tests check that order.
    QStringList ids(const auto &states)
    {
        QStringList result;
        for (const auto &state : states)
            result << state.id();
        return result;
    }
};

using Kinds = ::testing::Types<SongKind, SetlistKind, NoteKind>;
TYPED_TEST_SUITE(EntitySyncStoreTest, Kinds);

TYPED_TEST(EntitySyncStoreTest, CompareAndSetWritesOnlyOverTheRowTheEngineExpected)
{
    auto &store = *this->store;
    const QString local = this->localRow();
    const Json localFields = this->fieldsOf(local);

    // A row that must not exist, and a row that changed since the engine read it.
    EXPECT_FALSE(awaitTask(store.applyMerged("b1", this->write(local, this->cloud("c1"), std::nullopt))));
    EXPECT_FALSE(awaitTask(store.applyMerged("b1", this->write(local, this->cloud("c1"), this->cloud("c0")))));
    EXPECT_TRUE(jsonDeepEqual(this->fieldsOf(local), localFields));
    // A refused write must leave the sync columns alone as well as the record.
    EXPECT_TRUE(this->column("synced_at", local).isNull());

    this->clock.advance(std::chrono::seconds(5));
    // The expected fields match now, so the write goes through. The last argument marks the merged
    // row as still to be pushed, which is why pending_sync stays 1 below.
    EXPECT_TRUE(awaitTask(store.applyMerged("b1", this->write(local, this->cloud("c1"), localFields, true))));
    const Json stored = this->fieldsOf(local);
    EXPECT_EQ(stored["updatedBy"], "c1");
    EXPECT_EQ(stored["updatedAt"], 1'700'000'000'000) << "the database keeps whole seconds";
    EXPECT_EQ(this->column("pending_sync", local), SqlValue(1));
    EXPECT_EQ(this->column("synced_at", local), SqlValue(this->seconds()));
    // The base keeps the document as it came, with the 123 ms that the updated_at column drops.
    EXPECT_EQ(this->column("sync_base_json", local), SqlValue(compactJson(this->cloud("c1"))));

    // With an unused id, the same nullopt that was refused above makes an insert, and the new row
    // goes into the band named in the call.
    EXPECT_TRUE(awaitTask(store.applyMerged("b2", this->write("new", this->cloud("c2"), std::nullopt))));
    EXPECT_EQ(this->column("band_id", "new"), SqlValue("b2"));
    EXPECT_EQ(this->column("pending_sync", "new"), SqlValue(0));
    EXPECT_EQ(this->fieldsOf("new")["updatedBy"], "c2");
}

TYPED_TEST(EntitySyncStoreTest, AMergeThatKeepsTheRecordStillMovesItsSyncColumns)
{
    auto &store = *this->store;
    const QString row = this->localRow();
    const Json fields = this->fieldsOf(row);
    this->clock.advance(std::chrono::seconds(4));

    // The row's own push come back: its fields stay, the document becomes its base.
    const Json base = this->cloud("cloud");
    // The merged fields equal the stored ones, so a store that skipped writes without a change to
    // the record would leave the row pending. The result names the rows whose compare failed; an
    // empty set means that all were written.
    EXPECT_EQ(awaitTask(store.applyMergedBatch("b1", {MergedWrite({.id = row, .merged = fields, .base = base, .expected = fields})})),
              QSet<QString>());
    EXPECT_TRUE(jsonDeepEqual(this->fieldsOf(row), fields));
    EXPECT_EQ(this->column("pending_sync", row), SqlValue(0));
    EXPECT_EQ(this->column("synced_at", row), SqlValue(this->seconds()));
    EXPECT_EQ(this->column("sync_base_json", row), SqlValue(compactJson(base)));
}

TYPED_TEST(EntitySyncStoreTest, ARowOfAnotherBandIsAFailedCompareAndStaysInItsBand)
{
    auto &store = *this->store;
    const QString row = this->localRow("bA");
    const Json fields = this->fieldsOf(row);

    // The expected fields are right and only the band differs, so it is the band alone that makes
    // the compare fail.
    EXPECT_FALSE(awaitTask(store.applyMerged("bB", this->write(row, this->cloud("c"), fields))));
    EXPECT_EQ(awaitTask(store.applyMergedBatch("bB", {this->write(row, this->cloud("c"), fields)})), QSet<QString>{row});
    EXPECT_EQ(this->column("band_id", row), SqlValue("bA"));
    EXPECT_TRUE(jsonDeepEqual(this->fieldsOf(row), fields));
    EXPECT_TRUE(this->column("synced_at", row).isNull());
}

TYPED_TEST(EntitySyncStoreTest, ABatchWritesTheRowsWhoseCompareHoldsAndReportsTheOthers)
{
    auto &store = *this->store;
    const QStringList rows{this->localRow(), this->localRow(), this->localRow()};
    std::vector<MergedWrite> writes;
    for (const QString &id : rows)
        writes.push_back(this->write(id, this->cloud("cloud"), this->fieldsOf(id)));
    // The writes were built from the fields read before this edit, so row 1 now holds "editor"
    // where its write still expects the old author. Its failed compare does not stop the rows
    // before and after it.
    this->editLocally(rows[1]);

    EXPECT_EQ(awaitTask(store.applyMergedBatch("b1", writes)), QSet<QString>{rows[1]});
    EXPECT_EQ(this->fieldsOf(rows[0])["updatedBy"], "cloud");
    EXPECT_EQ(this->fieldsOf(rows[1])["updatedBy"], "editor");
    EXPECT_EQ(this->fieldsOf(rows[2])["updatedBy"], "cloud");
}

TYPED_TEST(EntitySyncStoreTest, AFailingWriteLeavesNothingWritten)
{
    auto &store = *this->store;
    const QStringList rows{this->localRow(), this->localRow(), this->localRow()};
    std::vector<MergedWrite> writes;
    for (const QString &id : rows)
        writes.push_back(this->write(id, this->cloud("cloud"), this->fieldsOf(id)));
    // The author must be text, so this document fails to decode, which is an error and not a
    // failed compare.
    const Json wronglyTyped{{"updatedBy", 5}};
    // The faulty write comes last: written one by one without a transaction, rows 0 and 1 would
    // already be changed when it throws.
    writes[2] = this->write(rows[2], wronglyTyped, this->fieldsOf(rows[2]));

    EXPECT_THROW(awaitTask(store.applyMergedBatch("b1", writes)), DecodeError);
    EXPECT_THROW(awaitTask(store.applyMerged("b1", writes[2])), DecodeError);
    // The author is valid here. The failure comes from NaN, which JSON has no way to write, so the
    // document could not be stored as a base.
    const Json unstorable{{"updatedBy", "c"}, {"weight", std::numeric_limits<double>::quiet_NaN()}};
    EXPECT_THROW(awaitTask(store.applyMerged("b1", this->write(rows[1], unstorable, this->fieldsOf(rows[1])))), ArgumentError);
    for (const QString &id : rows) {
        EXPECT_EQ(this->fieldsOf(id)["updatedBy"], "u1");
        EXPECT_TRUE(this->column("synced_at", id).isNull());
    }
}

TYPED_TEST(EntitySyncStoreTest, ConfirmedPushBecomesTheBaseAndALaterEditStaysPending)
{
    auto &store = *this->store;
    const QString unchanged = this->localRow();
    const QString edited = this->localRow();
    const Json pushedUnchanged = this->fieldsOf(unchanged);
    const Json pushedEdited = this->fieldsOf(edited);
    // The edit lands after the fields were read for the push, so the row no longer equals what was
    // pushed.
    this->editLocally(edited);
    this->clock.advance(std::chrono::seconds(3));

    // Queued confirmations commit together.
    awaitTask(store.confirmPushed({{unchanged, pushedUnchanged}, {edited, pushedEdited}, {"missing", pushedEdited}}));

    // The first row still equals the pushed document and is done. The edited one takes that
    // document as its base but stays pending, or its edit would never be sent. The unknown id is
    // passed over without an error.
    EXPECT_EQ(this->column("pending_sync", unchanged), SqlValue(0));
    EXPECT_EQ(this->column("pending_sync", edited), SqlValue(1));
    for (const QString &id : {unchanged, edited})
        EXPECT_EQ(this->column("synced_at", id), SqlValue(this->seconds()));
    EXPECT_TRUE(jsonDeepEqual(*awaitTask(store.stateOf(edited))->base(), pushedEdited));

    // A row no longer pending stays so, whatever was pushed.
    awaitTask(store.confirmPushed({{unchanged, this->cloud("other"), pushedUnchanged}}));
    EXPECT_EQ(this->column("pending_sync", unchanged), SqlValue(0));
    // The document "other" differs from the row's fields, yet it becomes the base, because the
    // entry names the row's current base correctly.
    EXPECT_EQ(this->column("sync_base_json", unchanged), SqlValue(compactJson(this->cloud("other"))));
}

TYPED_TEST(EntitySyncStoreTest, AConfirmedPushLeavesARowWhoseBaseMovedOnSinceThePushBegan)
{
    auto &store = *this->store;
    // The listen brought a later document while the push was under way, and the row took it: as it
    // is, or with an edit made meanwhile still to push.
    for (const bool stillPending : {false, true}) {
        SCOPED_TRACE(stillPending);
        const QString row = this->localRow();
        const Json pushed = this->fieldsOf(row);
        // The row had no base when its push began; this gives it "later" as one.
        ASSERT_TRUE(awaitTask(store.applyMerged("b1", this->write(row, this->cloud("later"), pushed, stillPending))));
        this->clock.advance(std::chrono::seconds(2));
        // Kept from before the confirmation. The clock has moved on 2 seconds, so a store that
        // touched the column would show a different value.
        const SqlValue syncedAt = this->column("synced_at", row);

        // The entry says the push began with no base, but the row now holds "later". Accepting it
        // would put an older document in place of the newer base.
        awaitTask(store.confirmPushed({{row, pushed, std::nullopt}}));
        EXPECT_EQ(this->column("sync_base_json", row), SqlValue(compactJson(this->cloud("later"))));
        EXPECT_EQ(this->column("pending_sync", row), SqlValue(stillPending ? 1 : 0));
        EXPECT_EQ(this->column("synced_at", row), syncedAt);
    }
}

TYPED_TEST(EntitySyncStoreTest, DirtyRowsAndTheirCountFollowTheBandsPendingRows)
{
    auto &store = *this->store;
    Emissions<qint64> count(store.watchDirtyCount("b1"));
    this->settle();
    EXPECT_EQ(count.all(), std::vector<qint64>{0});
    EXPECT_TRUE(awaitTask(store.dirtyRows("b1")).rows.empty());

    // Stored in the opposite order to their times, 200 and then 100, so reading by time gives a
    // different result from reading by insertion. The row confirmed below and the row of b2 must
    // not appear at all.
    const QString later = this->localRow();
    const QString earlier = this->localRow();
    const QString confirmed = this->localRow();
    this->localRow("b2");
    const QString table = TypeParam::table();
    this->exec({table}, QStringLiteral("UPDATE %1 SET updated_at = 200 WHERE id = ?").arg(table), {later});
    this->exec({table}, QStringLiteral("UPDATE %1 SET updated_at = 100 WHERE id = ?").arg(table), {earlier});
    awaitTask(store.confirmPushed({{confirmed, this->fieldsOf(confirmed)}}));
    this->settle();

    const auto dirty = awaitTask(store.dirtyRows("b1")).rows;
    EXPECT_EQ(this->ids(dirty), (QStringList{earlier, later}));
    // Rows being pushed are not read again, nor rows past the limit, which excepted rows do not take.
    const struct {
        QSet<QString> except;
        qsizetype limit;
        QStringList read;
    } reads[] = {
        {{earlier}, SongSyncStore::kNoLimit, {later}},
        {{}, 1, {earlier}},
        {{earlier}, 1, {later}},
        {{}, 0, {}},
    };
    // With earlier excepted and a limit of 1 the result is later, because the excepted row does
    // not use up the one place. A limit of 0 reads no rows but still names both pending ids.
    for (const auto &read : reads) {
        const auto some = awaitTask(store.dirtyRows("b1", read.except, read.limit));
        EXPECT_EQ(this->ids(some.rows), read.read) << read.limit;
        EXPECT_EQ(some.pendingIds, (QStringList{earlier, later})) << "every pending row is named";
    }
    // States come back in the order asked for, and an unknown id is left out.
    EXPECT_EQ(this->ids(awaitTask(store.statesOf({later, "missing", confirmed}))), (QStringList{later, confirmed}));
    EXPECT_EQ(awaitTask(store.syncedIds("b1")), QStringList{confirmed}) << "only the band's rows that hold a sync base";
    EXPECT_EQ(count.last(), 2);
    EXPECT_FALSE(dirty[0].base());
    EXPECT_TRUE(jsonDeepEqual(dirty[0].fields(), this->fieldsOf(earlier)));
    // The condition depends on the type parameter, so for notes this branch is not even
    // instantiated and their state need not offer pendingSync.
    if constexpr (!std::is_same_v<TypeParam, NoteKind>) {
        EXPECT_TRUE(dirty[0].pendingSync());
        EXPECT_FALSE(awaitTask(store.stateOf(confirmed))->pendingSync());
    }
}

TYPED_TEST(EntitySyncStoreTest, RowsChangedAtOnceArePushedInTheOrderTheyWereStored)
{
    // Their ids are random, so an order by id would differ from the stored one.
    QStringList stored;
    // With eight rows, random ids would fall into the stored order by chance only once in 8! =
    // 40320 runs.
    for (int i = 0; i < 8; ++i)
        stored << this->localRow();
    const QString table = TypeParam::table();
    // Without a WHERE clause every row gets the same time, so only the rule for ties decides the
    // order.
    this->exec({table}, QStringLiteral("UPDATE %1 SET updated_at = 100").arg(table));
    EXPECT_EQ(this->ids(awaitTask(this->store->dirtyRows("b1")).rows), stored);
}

TYPED_TEST(EntitySyncStoreTest, StateOfReadsTheSyncBaseAndRefusesAMalformedOne)
{
    auto &store = *this->store;
    const QString id = this->localRow();
    EXPECT_FALSE(awaitTask(store.stateOf(id))->base());
    EXPECT_FALSE(awaitTask(store.stateOf("missing")));

    const QString table = TypeParam::table();
    // The first value is valid JSON but no object, the second does not parse at all; both must be
    // refused.
    for (const char *malformed : {"[1]", "not json"}) {
        this->exec({table}, QStringLiteral("UPDATE %1 SET sync_base_json = ? WHERE id = ?").arg(table), {malformed, id});
        EXPECT_THROW(awaitTask(store.stateOf(id)), DecodeError) << malformed;
        // One malformed base fails the read for the whole band. Leaving its id out, as the next
        // check does, lets the read go through.
        EXPECT_THROW(awaitTask(store.dirtyRows("b1")), DecodeError) << malformed;
        EXPECT_NO_THROW(awaitTask(store.dirtyRows("b1", {id}))) << "a row left out is not decoded";
    }
}

} // namespace
