/*
 * Pins how a song is stored and sent: first the exact SQL that creates its table, then one fully
 * filled song taken through three forms. The song is written as a row and read back, turned into a
 * cloud document and parsed again, and listed through the summary query. The first two trips are
 * compared through a map of column to value built from the record's field list, so a field added
 * to that list is compared without touching the helper.
 */
#include "data/db/tables.h"
#include "data/sqlite/song_rows.h"
#include "library_fixture.h"
#include "records/song_fields.h"
#include "records/sync_field_maps.h"

#include <map>

namespace {

QDateTime atSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// A song whose every field holds a value of its own, none of them a default.
Song everyFieldSet()
{
    // A field left at its default could be dropped on the way and still compare equal, so a new
    // field needs a non-default value here. The two times lie 50 seconds apart for the same
    // reason: swapped, they would show.
    return Song({.id = "s1",
                 .bandId = "b1",
                 .details = {.title = "Title",
                             .artist = "Artist",
                             .songKey = QString("Eb"),
                             .tempo = 96,
                             .tags = {"slow", "opener"},
                             .chordproBody = "[Eb]Hello",
                             .spotifyUrl = QString("https://open.spotify.com/track/a"),
                             .audioUrl = QString("https://example.com/a.mp3"),
                             .youtubeUrl = QString("https://youtu.be/b")},
                 .durationSeconds = 200,
                 .autoscrollSeconds = 180,
                 .chartIsPdf = true,
                 .updatedAt = atSeconds(1'700'000'100),
                 .updatedBy = "u1",
                 .chartUpdatedAt = atSeconds(1'700'000'050),
                 .deleted = true});
}

// Each field's value, by its column; a field whose accessors mixed two members shows here.
std::map<QString, SongFieldValue> valuesOf(const Song &song)
{
    std::map<QString, SongFieldValue> values;
    for (const SongField *field : songRecordFields())
        values.emplace(QLatin1String(field->column), field->get(song));
    return values;
}

using SongFields = LibraryFixture;

} // namespace

// Stored libraries hold the songs table as it has always been created; the field list makes it.
TEST_F(SongFields, CreateTheSongsTableAsStoredLibrariesHoldIt)
{
    // The text is compared whole, so the order of the columns, their defaults and their checks all
    // count. IF NOT EXISTS leaves a table that is already there as it is, so an edit to the
    // statement alone reaches new databases only.
    EXPECT_EQ(tables::songs().createStatement(),
              "CREATE TABLE IF NOT EXISTS songs (id TEXT NOT NULL, band_id TEXT NOT NULL, title TEXT NOT NULL, artist TEXT NOT NULL, "
              "song_key TEXT NULL, tempo INTEGER NULL, tags_json TEXT NOT NULL DEFAULT '[]', duration_seconds INTEGER NULL, "
              "autoscroll_seconds INTEGER NULL, chordpro_body TEXT NOT NULL DEFAULT '', spotify_url TEXT NULL, "
              "audio_url TEXT NULL, youtube_url TEXT NULL, updated_at INTEGER NOT NULL, updated_by TEXT NOT NULL, "
              "chart_updated_at INTEGER NULL, deleted INTEGER NOT NULL DEFAULT 0 CHECK (\"deleted\" IN (0, 1)), "
              "pending_sync INTEGER NOT NULL DEFAULT 0 CHECK (\"pending_sync\" IN (0, 1)), synced_at INTEGER NULL, "
              "sync_base_json TEXT NULL, chart_is_pdf INTEGER NOT NULL DEFAULT 0 CHECK (\"chart_is_pdf\" IN (0, 1)), "
              "PRIMARY KEY (id))");
}

// Every field of the list goes into its column and comes back, and travels in a cloud document
// under its own name and comes back.
TEST_F(SongFields, KeepEveryValueThroughTheRowAndTheCloudDocument)
{
    const Song song = everyFieldSet();
    awaitTask(database->run([song](DbSession &session) { song_rows::insertSong(session, song, true); }));
    const std::optional<Song> stored =
        awaitTask(database->run([](DbSession &session) { return song_rows::songById(session, QStringLiteral("s1")); }));
    ASSERT_TRUE(stored);
    EXPECT_EQ(valuesOf(*stored), valuesOf(song));
    // The raw columns are read because a round trip alone would pass if writing and reading were
    // wrong in the same way.
    EXPECT_EQ(text("SELECT tags_json FROM songs"), R"(["slow","opener"])");
    EXPECT_EQ(integer("SELECT updated_at FROM songs"), 1'700'000'100);
    EXPECT_EQ(integer("SELECT pending_sync FROM songs"), 1);

    const Json fields = songToFields(song);
    // The count catches a key too many or too few, which parsing the document back might not show.
    EXPECT_EQ(fields.size(), songWireFields().size());
    EXPECT_EQ(fields["tags"], Json::array({"slow", "opener"}));
    // The row keeps seconds and the document milliseconds: 1'700'000'100 s becomes
    // 1'700'000'100'000.
    EXPECT_EQ(fields["updatedAt"], 1'700'000'100'000);
    EXPECT_EQ(fields["chartIsPdf"], true);
    EXPECT_EQ(valuesOf(songFromFields("s1", "b1", fields)), valuesOf(song));

    const std::vector<SongSummary> listed = awaitTask(database->run([](DbSession &session) {
        // The select list comes from summaryColumns, so the columns and the code that reads them
        // are tested as a pair.
        return song_rows::summariesFromQuery(session, QStringLiteral("SELECT %1 FROM songs").arg(song_rows::summaryColumns()), {});
    }));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front(), song.toSummary());
}
