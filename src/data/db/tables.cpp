/*
 * Describes the library's tables as plain data and derives SQL text and row-field names from it.
 * Small builders turn a column name into a ColumnSchema, the table functions list these in order,
 * and the ColumnSchema and TableSchema methods read them back as CREATE TABLE text, select lists
 * and lookups. Each table and index is a function-local static, built on its first call and shared
 * afterwards, which is why all() can hand out plain pointers. Changing a column here changes both
 * the SQL and the field names that row code looks up.
 */
#include "data/db/tables.h"

#include "common/errors.h"
#include "data/db/sql_identifier.h"
#include "records/membership_role.h"
#include "records/note_visibility.h"
#include "records/song_fields.h"

#include <QStringList>

namespace {

using Type = ColumnSchema::Type;

// The braces fill ColumnSchema in member order: name, type, notNull, defaultLiteral, boolean; time
// and choices keep their defaults. Reordering the struct's members can change what these builders
// mean.
ColumnSchema text(const char *name)
{
    return {QString::fromLatin1(name), Type::Text, true, {}, false};
}
ColumnSchema textOrNull(const char *name)
{
    return {QString::fromLatin1(name), Type::Text, false, {}, false};
}
// The literal goes into the DEFAULT clause as it stands, so a text default must bring its own SQL
// quotes: '[]' with them, not the bare brackets.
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
// With its default of 0, an insert may leave the flag out and the row reads as false.
ColumnSchema boolean(const char *name)
{
    return {QString::fromLatin1(name), Type::Integer, true, QStringLiteral("0"), true};
}

// The time mark sits beside an ordinary INTEGER column; definition() doesn't look at it, so the
// SQL is the same as for integer().
ColumnSchema time(const char *name)
{
    ColumnSchema column = integer(name);
    column.time = true;
    return column;
}
ColumnSchema timeOrNull(const char *name)
{
    ColumnSchema column = integerOrNull(name);
    column.time = true;
    return column;
}
// The choices stay in the schema and don't reach the SQL: definition() writes a CHECK for booleans
// only.
ColumnSchema enumeration(const char *name, QStringList choices)
{
    ColumnSchema column = text(name);
    column.choices = std::move(choices);
    return column;
}

ColumnSchema songColumn(const SongField &field)
{
    switch (field.kind) {
    case SongFieldKind::text: return text(field.column);
    case SongFieldKind::textOrEmpty: return textWithDefault(field.column, "''");
    case SongFieldKind::optionalText: return textOrNull(field.column);
    case SongFieldKind::optionalInteger: return integerOrNull(field.column);
    case SongFieldKind::tags: return textWithDefault(field.column, "'[]'");
    // Both flag kinds become the same NOT NULL DEFAULT 0 column, so the table can't hold a null
    // for flagOrNull.
    case SongFieldKind::flag:
    case SongFieldKind::flagOrNull: return boolean(field.column);
    case SongFieldKind::time: return time(field.column);
    case SongFieldKind::optionalTime: return timeOrNull(field.column);
    }
    // Reached only by a kind outside the cases above. The switch has no default label, so a
    // compiler can warn when a new kind is left out.
    throw ArgumentError(QStringLiteral("Song field %1 has no kind").arg(QLatin1String(field.column)));
}

// The statements in songFileRows spell out these four column names, and their upsert needs song_id
// to be the primary key, so a change here must be made there too.
TableSchema fileTable(const char *name, const char *rowName, const char *patchName)
{
    return {QString::fromLatin1(name),
            {text("song_id"), text("file_name"), integer("byte_size"), time("updated_at")},
            "song_id",
            QString::fromLatin1(rowName),
            QString::fromLatin1(patchName)};
}

} // namespace

// For the boolean column deleted, the name is followed by: INTEGER NOT NULL DEFAULT 0 CHECK
// ("deleted" IN (0, 1)).
QString ColumnSchema::definition() const
{
    QString sql = requireSqlIdentifier(name) + (type == Type::Text ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
    sql += notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
    // Empty means no DEFAULT clause at all; a default of the empty string is the two quote
    // characters, which aren't empty here.
    if (!defaultLiteral.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + defaultLiteral;
    if (boolean)
        sql += QStringLiteral(" CHECK (\"%1\" IN (0, 1))").arg(name);
    return sql;
}

// An underscore is dropped and raises the next character: thumbnail_url gives thumbnailUrl, while
// a name without underscores comes back unchanged.
QString ColumnSchema::rowField() const
{
    QString field;
    field.reserve(name.size());
    bool upper = false;
    for (QChar c : name) {
        if (c == u'_') {
            upper = true;
            continue;
        }
        field += upper ? c.toUpper() : c;
        upper = false;
    }
    return field;
}

// For example, role must be supplied, but entries_json may be left out because it defaults to
// '[]', and so may a nullable column such as title.
bool ColumnSchema::required() const
{
    return (notNull && defaultLiteral.isEmpty()) || !choices.isEmpty();
}

// The index is also the column's position in a row selected with columnList(), since both follow
// the order of columns. The match is case-sensitive.
std::size_t TableSchema::fieldIndex(const QString &rowField) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].rowField() == rowField)
            return i;
    }
    throw ArgumentError(QStringLiteral("%1 has no field %2").arg(rowName, rowField));
}

QString TableSchema::columnList() const
{
    QStringList names;
    for (const ColumnSchema &c : columns)
        names << c.name;
    return names.join(QStringLiteral(", "));
}

// The reference points into columns, so it is valid only as long as this schema is.
const ColumnSchema &TableSchema::column(const QString &columnName) const
{
    for (const ColumnSchema &c : columns) {
        if (c.name == columnName)
            return c;
    }
    throw ArgumentError(QStringLiteral("Table %1 has no column %2").arg(name, columnName));
}

// IF NOT EXISTS leaves a table that is already there untouched, so a column added to a schema
// doesn't reach an existing library through this statement.
QString TableSchema::createStatement() const
{
    QStringList parts;
    for (const ColumnSchema &c : columns)
        parts << c.definition();
    // The key is a table constraint after the columns. SQLite accepts NULL in a TEXT primary key
    // unless the column forbids it, so key columns are declared with text(), which adds NOT NULL.
    parts << QStringLiteral("PRIMARY KEY (%1)").arg(requireSqlIdentifier(primaryKey));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(requireSqlIdentifier(name), parts.join(QStringLiteral(", ")));
}

namespace tables {

const TableSchema &bands()
{
    static const TableSchema table{"bands",
                                   {text("id"), text("name"), text("band_code"), time("created_at"), time("updated_at"),
                                    text("updated_by"), boolean("deleted")},
                                   "id",
                                   "BandRow",
                                   "BandsPatch"};
    return table;
}

const TableSchema &memberships()
{
    // The role names come from the same function as elsewhere in the code, so the schema needs no
    // second spelling of them.
    static const TableSchema table{"memberships",
                                   {text("id"), text("band_id"), text("user_id"), text("display_name"),
                                    enumeration("role", {membershipRoleName(MembershipRole::Leader), membershipRoleName(MembershipRole::Member),
                                                         membershipRoleName(MembershipRole::Contributor)}),
                                    time("updated_at"), text("updated_by"), boolean("deleted")},
                                   "id",
                                   "MembershipRow",
                                   "MembershipsPatch"};
    return table;
}

const TableSchema &songs()
{
    // The columns follow songFields() in its order, so a song column is added there and not here.
    // The lambda lets the loop run once, while the static is being built.
    static const TableSchema table = [] {
        std::vector<ColumnSchema> columns;
        for (const SongField &field : songFields())
            columns.push_back(songColumn(field));
        return TableSchema{"songs", std::move(columns), "id", "SongRow", "SongsPatch"};
    }();
    return table;
}

const TableSchema &setlists()
{
    static const TableSchema table{"setlists",
                                   {text("id"), text("band_id"), text("name"), textWithDefault("entries_json", "'[]'"),
                                    time("updated_at"), text("updated_by"), boolean("deleted"), boolean("pending_sync"),
                                    timeOrNull("synced_at"), textOrNull("sync_base_json")},
                                   "id",
                                   "SetlistRow",
                                   "SetlistsPatch"};
    return table;
}

const TableSchema &notes()
{
    static const TableSchema table{"notes",
                                   {text("id"), text("band_id"), text("song_id"), text("member_id"),
                                    enumeration("visibility", {noteVisibilityName(NoteVisibility::Band), noteVisibilityName(NoteVisibility::Private)}),
                                    integerOrNull("line_anchor"), textOrNull("anchor_text"), integerZero("anchor_occurrence"),
                                    text("body"), time("updated_at"), text("updated_by"), boolean("deleted"),
                                    boolean("pending_sync"), timeOrNull("synced_at"), textOrNull("sync_base_json")},
                                   "id",
                                   "NoteRow",
                                   "NotesPatch"};
    return table;
}

const TableSchema &localAudioRefs()
{
    static const TableSchema table{"local_audio_refs",
                                   {text("song_id"), text("file_path"), text("file_name"), time("updated_at")},
                                   "song_id",
                                   "LocalAudioRefRow",
                                   "LocalAudioRefsPatch"};
    return table;
}

const TableSchema &pdfCharts()
{
    static const TableSchema table = fileTable("pdf_charts", "PdfChart", "PdfChartsPatch");
    return table;
}

const TableSchema &songArt()
{
    static const TableSchema table = fileTable("song_art", "SongArtData", "SongArtPatch");
    return table;
}

const TableSchema &spotifyOEmbedCache()
{
    // An insert needs only url and fetched_at; the other columns are nullable or default to 0, so
    // a failed fetch can be stored without a title.
    static const TableSchema table{"spotify_o_embed_cache",
                                   {text("url"), textOrNull("title"), textOrNull("thumbnail_url"), textOrNull("provider_name"),
                                    time("fetched_at"), timeOrNull("failed_at"), integerZero("failure_attempts"),
                                    timeOrNull("retry_at"), boolean("permanent_failure")},
                                   "url",
                                   "SpotifyOEmbedCacheData",
                                   "SpotifyOEmbedCachePatch"};
    return table;
}

const TableSchema &settings()
{
    static const TableSchema table{"settings", {text("key"), text("value")}, "key", "Setting", "SettingsPatch"};
    return table;
}

// Unlike the tables' statement, this one has no IF NOT EXISTS, so SQLite reports an error when the
// index is already there.
const IndexSchema &idxNotesSong()
{
    static const IndexSchema index{"idx_notes_song", "notes", "song_id", "CREATE INDEX idx_notes_song ON notes (song_id)"};
    return index;
}

const IndexSchema &idxSongsPending()
{
    // SQLite uses a partial index only when the query's own condition implies pending_sync = 1.
    // Within one band the entries are then sorted by updated_at, with id settling equal times.
    static const IndexSchema index{"idx_songs_pending", "songs", "band_id",
                                   "CREATE INDEX idx_songs_pending ON songs (band_id, pending_sync, updated_at, id) WHERE pending_sync = 1"};
    return index;
}

// A new table must be listed here as well as declared, or named() won't find it.
const std::vector<const TableSchema *> &all()
{
    static const std::vector<const TableSchema *> list = {&bands(),    &memberships(),    &songs(),
                                                          &setlists(), &notes(),          &localAudioRefs(),
                                                          &pdfCharts(), &songArt(),       &spotifyOEmbedCache(),
                                                          &settings()};
    return list;
}

const TableSchema &named(const QString &name)
{
    for (const TableSchema *table : all()) {
        if (table->name == name)
            return *table;
    }
    throw ArgumentError(QStringLiteral("The library has no table %1").arg(name));
}

} // namespace tables
