/*
 * Declares the library's tables as data and renders that data as SQL. Small helpers build the
 * column descriptions, each table function keeps one static TableSchema made from them, and
 * createStatement joins the column definitions into a CREATE TABLE. all() lists the same objects
 * by address, so code walking the list and code calling a table function see one schema. SQL
 * elsewhere spells column names out, so a rename here has to be matched there.
 */
#include "db/tables.h"

#include "common/errors.h"
#include "db/sql_identifier.h"

#include <QStringList>

namespace {

using Type = ColumnSchema::Type;

ColumnSchema text(const char *name)
{
    // Positional: name, type, NOT NULL, default, boolean. The helpers below differ in the last
    // four.
    return {QString::fromLatin1(name), Type::Text, true, {}, false};
}
ColumnSchema textOrNull(const char *name)
{
    return {QString::fromLatin1(name), Type::Text, false, {}, false};
}
// The literal goes into the SQL as written, so a text default must carry its own single quotes:
// passing '[]' with them gives DEFAULT '[]'.
ColumnSchema textWithDefault(const char *name, const char *literal)
{
    return {QString::fromLatin1(name), Type::Text, true, QString::fromLatin1(literal), false};
}
ColumnSchema integer(const char *name)
{
    return {QString::fromLatin1(name), Type::Integer, true, {}, false};
}
ColumnSchema integerOrNull(const char *name)
{
    return {QString::fromLatin1(name), Type::Integer, false, {}, false};
}
ColumnSchema integerZero(const char *name)
{
    return {QString::fromLatin1(name), Type::Integer, true, QStringLiteral("0"), false};
}
// Adds the CHECK to an integer column: deleted ends in DEFAULT 0 CHECK ("deleted" IN (0, 1)), so
// an insert may omit it, and storing 2 fails.
ColumnSchema boolean(const char *name)
{
    return {QString::fromLatin1(name), Type::Integer, true, QStringLiteral("0"), true};
}

// With song_id as the primary key, a song has at most one row in such a table.
TableSchema fileTable(const char *name)
{
    return {QString::fromLatin1(name), {text("song_id"), text("file_name"), integer("byte_size"), integer("updated_at")}, "song_id"};
}

} // namespace

QString ColumnSchema::definition() const
{
    // The name passes the identifier check here, before it is placed between quotes in the CHECK
    // below.
    QString sql = requireSqlIdentifier(name) + (type == Type::Text ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
    sql += notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
    if (!defaultLiteral.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + defaultLiteral;
    if (boolean)
        sql += QStringLiteral(" CHECK (\"%1\" IN (0, 1))").arg(name);
    return sql;
}

// Matches the exact spelling and throws instead of returning a fallback. The reference points into
// this schema's own vector, so it lasts as long as the schema does.
const ColumnSchema &TableSchema::column(const QString &columnName) const
{
    for (const ColumnSchema &c : columns) {
        if (c.name == columnName)
            return c;
    }
    throw ArgumentError(QStringLiteral("Table %1 has no column %2").arg(name, columnName));
}

// The key is a separate clause after the columns, so settings gives two column parts and then
// PRIMARY KEY. Because of IF NOT EXISTS, a table that already exists is left as it is: changing a
// column here doesn't alter existing databases.
QString TableSchema::createStatement() const
{
    QStringList parts;
    for (const ColumnSchema &c : columns)
        parts << c.definition();
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(requireSqlIdentifier(primaryKey));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(requireSqlIdentifier(name), parts.join(QStringLiteral(", ")));
}

namespace tables {

const TableSchema &bands()
{
    // Created on the first call and kept until the program ends, as in the functions below; all()
    // depends on that lifetime for its pointers.
    static const TableSchema table{"bands",
                                   {text("id"), text("name"), text("band_code"), integer("created_at"), integer("updated_at"),
                                    text("updated_by"), boolean("deleted")},
                                   "id"};
    return table;
}

// role is plain text without a CHECK, so the database accepts any string; unknown names are found
// only when the text is decoded.
const TableSchema &memberships()
{
    static const TableSchema table{"memberships",
                                   {text("id"), text("band_id"), text("user_id"), text("display_name"), text("role"),
                                    integer("updated_at"), text("updated_by"), boolean("deleted")},
                                   "id"};
    return table;
}

// Optional details are nullable, while tags_json and chordpro_body fall back to a default when an
// insert omits them. A NULL sync_base_json is read by the sync code as having no base.
const TableSchema &songs()
{
    static const TableSchema table{"songs",
                                   {text("id"),
                                    text("band_id"),
                                    text("title"),
                                    text("artist"),
                                    textOrNull("song_key"),
                                    integerOrNull("tempo"),
                                    textWithDefault("tags_json", "'[]'"),
                                    integerOrNull("duration_seconds"),
                                    integerOrNull("autoscroll_seconds"),
                                    textWithDefault("chordpro_body", "''"),
                                    textOrNull("spotify_url"),
                                    textOrNull("audio_url"),
                                    textOrNull("youtube_url"),
                                    integer("updated_at"),
                                    text("updated_by"),
                                    integerOrNull("chart_updated_at"),
                                    boolean("deleted"),
                                    boolean("pending_sync"),
                                    integerOrNull("synced_at"),
                                    textOrNull("sync_base_json"),
                                    boolean("chart_is_pdf")},
                                   "id"};
    return table;
}

// entries_json defaults to an empty JSON array, so a setlist inserted without entries still
// decodes.
const TableSchema &setlists()
{
    static const TableSchema table{"setlists",
                                   {text("id"), text("band_id"), text("name"), textWithDefault("entries_json", "'[]'"),
                                    integer("updated_at"), text("updated_by"), boolean("deleted"), boolean("pending_sync"),
                                    integerOrNull("synced_at"), textOrNull("sync_base_json")},
                                   "id"};
    return table;
}

// member_id is the column that the sync queries filter on when an owner is given. line_anchor and
// anchor_text may be NULL, but anchor_occurrence is always a number, 0 unless set.
const TableSchema &notes()
{
    static const TableSchema table{"notes",
                                   {text("id"), text("band_id"), text("song_id"), text("member_id"), text("visibility"),
                                    integerOrNull("line_anchor"), textOrNull("anchor_text"), integerZero("anchor_occurrence"),
                                    text("body"), integer("updated_at"), text("updated_by"), boolean("deleted"),
                                    boolean("pending_sync"), integerOrNull("synced_at"), textOrNull("sync_base_json")},
                                   "id"};
    return table;
}

// Has no pending_sync or sync_base_json, so the queries of SyncRows couldn't run on it.
const TableSchema &localAudioRefs()
{
    static const TableSchema table{"local_audio_refs",
                                   {text("song_id"), text("file_path"), text("file_name"), integer("updated_at")},
                                   "song_id"};
    return table;
}

const TableSchema &pdfCharts()
{
    static const TableSchema table = fileTable("pdf_charts");
    return table;
}

const TableSchema &songArt()
{
    static const TableSchema table = fileTable("song_art");
    return table;
}

// Both retry_at and failed_at may be NULL, so a row can be stored with no failure recorded;
// failure_attempts then starts at 0.
const TableSchema &spotifyOEmbedCache()
{
    static const TableSchema table{"spotify_o_embed_cache",
                                   {text("url"), textOrNull("title"), textOrNull("thumbnail_url"), textOrNull("provider_name"),
                                    integer("fetched_at"), integerOrNull("failed_at"), integerZero("failure_attempts"),
                                    integerOrNull("retry_at"), boolean("permanent_failure")},
                                   "url"};
    return table;
}

// value can't be NULL, so an unset setting has to be a missing row or an empty text.
const TableSchema &settings()
{
    static const TableSchema table{"settings", {text("key"), text("value")}, "key"};
    return table;
}

// Unlike the table statements this has no IF NOT EXISTS, so SQLite reports an error if the index
// is already there.
const IndexSchema &idxNotesSong()
{
    static const IndexSchema index{"idx_notes_song", "CREATE INDEX idx_notes_song ON notes (song_id)"};
    return index;
}

// Filled by hand: a new table function has no effect on code that walks this list until its
// address is added.
const std::vector<const TableSchema *> &all()
{
    static const std::vector<const TableSchema *> list = {&bands(),    &memberships(),    &songs(),
                                                          &setlists(), &notes(),          &localAudioRefs(),
                                                          &pdfCharts(), &songArt(),       &spotifyOEmbedCache(),
                                                          &settings()};
    return list;
}

} // namespace tables
