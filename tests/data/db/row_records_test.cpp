/*
 * Checks the row patches that write records and the row records that read them, against an
 * in-memory database. Writes go through insert forms or patches built field by field, which are
 * validated before SQL runs; reads go through a RowReader, which finds columns by name and turns
 * them into typed fields. Misuse by the caller shows up as ArgumentError, unreadable data as
 * DecodeError and a broken constraint as SqliteError, and the tests keep these apart. Times are
 * stored in whole seconds, while the JSON form gives milliseconds.
 */
#include "common/errors.h"
#include "data/db/app_database.h"
#include "data/db/row_patch.h"
#include "data/db/row_record.h"
#include "data/db/sqlite_error.h"
#include "data/sqlite/sqlite_membership_repository.h"
#include "fakes/virtual_clock.h"
#include "records/decode_error.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The clock is declared before the database that is created with it, so it also outlives it. Each
// test gets a new fixture and with it an empty database.
struct RowRecordsTest : ::testing::Test {
    VirtualClock clock;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);

    // Hands the function to the database and waits for its result. What the function throws comes
    // out here, which is what the EXPECT_THROW checks rely on.
    template<typename F>
    auto run(F fn)
    {
        return awaitTask(database->run(std::move(fn)));
    }

    // Rows come in rowid order, which here is the order of insertion, so tests can address them by
    // index. One reader serves the whole result.
    template<typename Row>
    std::vector<Row> readAll(const QString &table)
    {
        return run([table](DbSession &session) {
            RowReader reader = Row::reader();
            return session.select("SELECT * FROM " + table + " ORDER BY rowid", {},
                                  [&reader](const SqlRow &row) { return Row::read(reader, row); });
        });
    }

    qint64 count(const QString &table)
    {
        // std::get throws if the value is not an integer.
        return run([table](DbSession &session) { return std::get<qint64>(session.queryValue("SELECT COUNT(*) FROM " + table)->variant()); });
    }
};

} // namespace

TEST_F(RowRecordsTest, InsertFormsTakeTheRequiredFieldsAndTheRestTakeTheirDefaults)
{
    run([](DbSession &session) {
        // The values are matched to the required fields by position: id, bandId, title, artist,
        // updatedAt, updatedBy.
        SongsPatch::insertForm({"s1", "b1", "Title", "Artist", qint64(1'700'000'000), "u1"}).insertInto(session);
        // An enumeration is required of an insert form even where the column has no default.
        NotesPatch::insertForm({"n1", "b1", "s1", "u1", "band", "Body", qint64(5), "u1"}).insertInto(session);
    });
    const SongRow song = readAll<SongRow>("songs").at(0);
    EXPECT_EQ(song.text("tagsJson"), "[]");
    EXPECT_EQ(song.text("chordproBody"), "");
    for (const char *field : {"deleted", "pendingSync", "chartIsPdf"})
        EXPECT_FALSE(song.boolean(field)) << field;
    // These columns allow NULL and have no default, so leaving them out gives NULL and not an
    // empty text or 0.
    for (const char *field : {"songKey", "tempo", "durationSeconds", "autoscrollSeconds", "spotifyUrl", "audioUrl", "youtubeUrl",
                              "chartUpdatedAt", "syncedAt", "syncBaseJson"})
        EXPECT_TRUE(song.value(field).isNull()) << field;
    EXPECT_EQ(song.time("updatedAt"), QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    EXPECT_EQ(readAll<NoteRow>("notes").at(0).integer("anchorOccurrence"), 0);

    // Two of the six required values: the form itself refuses them, before a session is involved.
    EXPECT_THROW(SongsPatch::insertForm({"s2", "b1"}), ArgumentError);
}

// A patch takes values of the wrong type or range without complaint and is checked when it is
// written. An unknown field name, in contrast, is refused by set at once.
TEST_F(RowRecordsTest, PatchesAreValidatedBeforeAnyStatementRuns)
{
    struct Case {
        const char *name;
        std::function<RowPatch()> patch;
        bool insert;
        const char *field;
    };
    // A patch that would insert cleanly. Each insert case spoils one field of a new copy, so the
    // error can have no other cause.
    const auto song = [] {
        SongsPatch patch;
        patch.set("id", "s1").set("bandId", "b1").set("title", "T").set("artist", "A").set("updatedAt", qint64(1)).set("updatedBy", "u");
        return patch;
    };
    const std::vector<Case> cases{
        {"missing required field", [&] { return RowPatch(song().clear("updatedBy")); }, true, "SongsPatch.updatedBy is required"},
        {"NULL in a NOT NULL column", [&] { return RowPatch(song().set("title", nullptr)); }, true, "SongsPatch.title is NULL"},
        {"text in an integer column", [&] { return RowPatch(song().set("tempo", "fast")); }, true, "SongsPatch.tempo is not an integer"},
        {"integer in a text column", [&] { return RowPatch(song().set("artist", qint64(3))); }, true, "SongsPatch.artist is not text"},
        {"boolean other than 0 or 1", [&] { return RowPatch(song().set("deleted", qint64(2))); }, false, "SongsPatch.deleted is neither"},
        {"unknown enumeration name", [] { return RowPatch(MembershipsPatch().set("role", "owner")); }, false, "MembershipsPatch.role \"owner\""},
    };
    for (const Case &c : cases) {
        // Built outside the try block: an error thrown while setting fields would not be mistaken
        // for the expected one.
        const RowPatch patch = c.patch();
        try {
            run([patch, insert = c.insert](DbSession &session) {
                if (insert)
                    patch.insertInto(session);
                else
                    patch.update(session, "id = ?", {"s1"});
            });
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ArgumentError &error) {
            // The message must start with the record and field; what follows, such as the list of
            // permitted names, is left open.
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(c.field)) << c.name << ": " << error.what();
        }
    }
    // No rejected insert left a row behind.
    EXPECT_EQ(count("songs"), 0);
    EXPECT_THROW(SongsPatch().set("noSuchField", "x"), ArgumentError);

    // The enumeration of an insert is left to SQLite's NOT NULL constraint.
    MembershipsPatch membership;
    membership.set("id", "m1").set("bandId", "b1").set("userId", "u").set("displayName", "D").set("updatedAt", qint64(1)).set("updatedBy", "u");
    // The role is missing. insertForm would demand it, but a patch built with set passes its own
    // check, and the error comes from SQLite.
    EXPECT_THROW(run([membership](DbSession &session) { membership.insertInto(session); }), SqliteError);
}

// The second patch names two fields, and the others must keep what the insert gave them.
TEST_F(RowRecordsTest, UpdatesWriteExactlyThePresentFieldsAndTimesLoseTheirMilliseconds)
{
    // At 999 milliseconds, rounding would give the next second; the expected 1'700'000'000 shows
    // that the fraction is cut off.
    const QDateTime withMillis = QDateTime::fromMSecsSinceEpoch(1'700'000'000'999, Qt::UTC);
    run([withMillis](DbSession &session) {
        BandsPatch band = BandsPatch::insertForm({"b1", "Trio", "LOCAL1", qint64(1), qint64(1), "u1"});
        band.insertInto(session);
        BandsPatch rename;
        rename.set("name", "Quartet").set("updatedAt", withMillis);
        rename.update(session, "id = ?", {"b1"});
    });
    const BandRow band = readAll<BandRow>("bands").at(0);
    EXPECT_EQ(band.text("name"), "Quartet");
    EXPECT_EQ(band.text("bandCode"), "LOCAL1");
    // Not part of the rename, so still the value of the insert.
    EXPECT_EQ(band.time("createdAt").toSecsSinceEpoch(), 1);
    EXPECT_EQ(band.time("updatedAt"), QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
}

TEST_F(RowRecordsTest, RowRecordsCompareHashPrintAndEncodeEveryField)
{
    run([](DbSession &session) {
        // The two notes differ in their id alone, so the inequality below depends on the id being
        // compared.
        for (const char *id : {"n1", "n2"}) {
            NotesPatch::insertForm({id, "b1", "s1", "u1", "private", "Body", qint64(90), "u1"})
                .set("lineAnchor", qint64(3))
                .insertInto(session);
        }
    });
    std::vector<NoteRow> notes = readAll<NoteRow>("notes");
    // Read a second time, so equality is tested between separately built records.
    const NoteRow again = readAll<NoteRow>("notes").at(0);
    EXPECT_EQ(notes[0], again);
    EXPECT_EQ(qHash(notes[0]), qHash(again));
    EXPECT_FALSE(notes[0] == notes[1]);
    // Three notes go in, but two are equal and hash alike, so the set holds 2.
    EXPECT_EQ(QSet<NoteRow>({notes[0], again, notes[1]}).size(), 2);

    // The text form shows the stored 90 seconds as 00:01:30Z, the JSON form below as 90000
    // milliseconds. NULL fields are printed and not left out.
    EXPECT_EQ(notes[0].toText(), "NoteRow(id: n1, bandId: b1, songId: s1, memberId: u1, visibility: private, lineAnchor: 3, "
                                 "anchorText: null, anchorOccurrence: 0, body: Body, updatedAt: 1970-01-01T00:01:30Z, updatedBy: u1, "
                                 "deleted: false, pendingSync: false, syncedAt: null, syncBaseJson: null)");
    EXPECT_EQ(notes[0].toJson().dump(),
              R"({"id":"n1","bandId":"b1","songId":"s1","memberId":"u1","visibility":"private","lineAnchor":3,"anchorText":null,)"
              R"("anchorOccurrence":0,"body":"Body","updatedAt":90000,"updatedBy":"u1","deleted":false,"pendingSync":false,)"
              R"("syncedAt":null,"syncBaseJson":null})");

    // A whole row written back: its non-NULL fields, the NULL ones left to their defaults.
    run([row = notes[1]](DbSession &session) {
        // The old row has to go first, as its id is the primary key. The new row again follows n1,
        // so it is found at index 1 below.
        session.write({"notes"}, "DELETE FROM notes WHERE id = 'n2'");
        NotesPatch(row).insertInto(session);
    });
    EXPECT_EQ(readAll<NoteRow>("notes").at(1), notes[1]);
}

// A record can be read from a join when its columns carry a prefix. Missing columns and values
// outside an enumeration must be reported and not replaced by a default.
TEST_F(RowRecordsTest, ReadsFindColumnsByNameOrBehindAPrefixAndRefuseWhatDoesNotFit)
{
    run([](DbSession &session) {
        BandsPatch::insertForm({"b1", "Trio", "LOCAL1", qint64(1), qint64(2), "u1"}).insertInto(session);
        MembershipsPatch::insertForm({"m1", "b1", "u1", "Ann", "leader", qint64(3), "u1"}).insertInto(session);
    });
    // Both markers take the column name, giving for example b.band_code AS "b.band_code".
    QStringList aliased;
    for (const ColumnSchema &column : tables::bands().columns)
        aliased << QStringLiteral("b.%1 AS \"b.%1\"").arg(column.name);
    const auto joined = run([aliased](DbSession &session) {
        // The membership's plain id stands in front on purpose: read with prefix "b", the band
        // must take "b.id" and not this one.
        return session.select("SELECT m.id, " + aliased.join(", ") + " FROM memberships m JOIN bands b ON b.id = m.band_id", {},
                              [](const SqlRow &row) { return BandRow::read(row, "b"); });
    });
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0], readAll<BandRow>("bands").at(0));

    // The result has one of the band's columns, and a whole-record read needs the rest as well.
    EXPECT_THROW(run([](DbSession &session) {
                     return session.select("SELECT id FROM bands", {}, [](const SqlRow &row) { return BandRow::read(row); });
                 }),
                 DecodeError);

    // A role outside the three names cannot be read: the membership list reports the failure.
    run([](DbSession &session) { session.write({"memberships"}, "UPDATE memberships SET role = 'owner'"); });
    EXPECT_THROW(readAll<MembershipRow>("memberships"), DecodeError);
    SqliteMembershipRepository memberships(*database, clock);
    // Declared before the subscription whose callback writes to it, so it is destroyed later.
    std::vector<QString> errors;
    auto members = memberships.watchAll("b1");
    Subscription subscription = members->subscribe(
        [](const std::vector<Membership> &) {}, [&](std::exception_ptr error) { errors.push_back(describeException(error)); });
    // The error arrives through the event loop, so events are processed until it is there. With a
    // sleep of 1 ms a round, 5000 rounds make the wait end after roughly five seconds or somewhat
    // more.
    for (int spins = 0; errors.empty() && spins < 5000; ++spins) {
        processPendingEvents();
        QThread::msleep(1);
    }
    ASSERT_EQ(errors.size(), 1u);
    // The message names the record and field, so the bad role can be traced.
    EXPECT_TRUE(errors[0].contains("MembershipRow.role")) << errors[0].toStdString();
}

// Reading single fields differs from reading a whole record: a query needs to select no more than
// the fields asked for. The one song inserted first gives the row callbacks something to run on.
TEST_F(RowRecordsTest, FieldsAreFoundByNameInAnyOrderAndOnlyTheColumnsReadMustBeSelected)
{
    run([](DbSession &session) {
        SongsPatch::insertForm({"s1", "b1", "Title", "Artist", qint64(1'700'000'000), "u1"}).set("tempo", qint64(96)).insertInto(session);
    });
    struct Read {
        QString id;
        QString title;
        std::optional<qint64> tempo;
        QDateTime updatedAt;
    };
    // The reader is made once per query and paired with each row through Fields. Values are copied
    // into a Read inside the callback, so nothing refers to the row afterwards.
    const auto read = [this](const QString &sql) {
        return run([sql](DbSession &session) {
            RowReader reader = SongRow::reader();
            return session.select(sql, {}, [&reader](const SqlRow &row) {
                const SongRow::Fields song(reader, row);
                return Read{song.text<"id">(), song.text<"title">(), song.optionalInteger<"tempo">(), song.time<"updatedAt">()};
            });
        });
    };
    // The second query reverses the order and adds artist, which is not read; both must give the
    // same values.
    for (const char *sql : {"SELECT id, title, tempo, updated_at FROM songs", "SELECT updated_at, artist, tempo, title, id FROM songs"}) {
        const std::vector<Read> rows = read(sql);
        ASSERT_EQ(rows.size(), 1u) << sql;
        EXPECT_EQ(rows[0].id, "s1") << sql;
        EXPECT_EQ(rows[0].title, "Title") << sql;
        EXPECT_EQ(rows[0].tempo, 96) << sql;
        EXPECT_EQ(rows[0].updatedAt, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)) << sql;
    }
    // updated_at is not selected, yet the lambda reads it. The message has to give the field's
    // name and the column's name.
    try {
        read("SELECT id, title, tempo FROM songs");
        ADD_FAILURE() << "read a column the result lacks";
    } catch (const DecodeError &error) {
        EXPECT_EQ(error.message(), "SongRow.updatedAt: the result has no column updated_at");
    }

    // The reader belongs to BandRow but the fields to SongRow. The selected id exists in both, so
    // the mismatch of records is what must be refused, and not a missing column.
    EXPECT_THROW(run([](DbSession &session) {
                     RowReader reader = BandRow::reader();
                     return session.select("SELECT id FROM songs", {}, [&reader](const SqlRow &row) { return SongRow::Fields(reader, row).text<"id">(); });
                 }),
                 ArgumentError);
    // A field name the record does not know is the caller's mistake, hence ArgumentError and not
    // DecodeError.
    EXPECT_THROW(run([](DbSession &session) {
                     RowReader reader = SongRow::reader();
                     return session.select("SELECT id FROM songs", {}, [&reader](const SqlRow &row) { return SongRow::Fields(reader, row).text<"noSuchField">(); });
                 }),
                 ArgumentError);
}
